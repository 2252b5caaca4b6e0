/*
 * Shows one document in up to two rows and two columns of views, with scroll bars shared by each
 * row and column. Create makes the first pane; after that a press on a split box or bar starts a
 * drag, mouse moves shift a line, and the release ends in StopTracking, which splits, moves or
 * removes. Panes are not stored but found by control ID, so IDs, row and column counts and split
 * positions must agree. After a change to any of them RecalcLayout must run to turn them into
 * window positions.
 */
#include <platform/cursor.h>
#include <platform/document.h>
#include <platform/frame.h>
#include <platform/splitter.h>
#include <platform/stdids.h>

#include "lifetime_watch.h"
#include "window_impl.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

using platform_internal::IsLiveWindow;

namespace {

constexpr COLORREF kFace = 0xC0C0C0;
constexpr COLORREF kShadow = 0x808080;
constexpr COLORREF kHighlight = 0xFFFFFF;

// The line that follows the pointer while a split box or bar is dragged: a window of its own
// above the panes, since the panes cover the splitter's own pixels.
std::unordered_map<const CSplitterWnd*, QPointer<QWidget>>& Trackers()
{
    // The QPointer becomes null by itself when Qt deletes the line together with the splitter's
    // widget, so an entry never dangles.
    static std::unordered_map<const CSplitterWnd*, QPointer<QWidget>> s;
    return s;
}

QPointer<QWidget>& TrackerOf(const CSplitterWnd* p)
{
    // The first request adds an empty entry for the splitter; its destructor removes it.
    return Trackers()[p];
}

void DrawRaised(CDC& dc, const CRect& rc)
{
    // GetSplitBoxRect returns an empty rectangle when there is no box, and OnPaint passes it on
    // untested.
    if (rc.IsRectEmpty())
        return;
    dc.FillSolidRect(&rc, kFace);
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, kHighlight);
    dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), kHighlight);
    dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, kShadow);
    dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), kShadow);
}

} // namespace

BEGIN_COMMAND_TABLE(CSplitterWnd, CWnd)
ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPaneCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnUpdateNextPaneMenu)
END_COMMAND_TABLE(CWnd)

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd()
{
    // The line goes with the splitter's widget; one still there goes now.
    auto it = Trackers().find(this);
    // The entry has to go as well, or a later splitter at the same address would find it.
    if (it != Trackers().end()) {
        delete it->second.data();
        Trackers().erase(it);
    }
    // The bars are the splitter's own objects; their windows went with the splitter's, or go now.
    for (CScrollBar*& pBar : {std::ref(m_pVBars[0]), std::ref(m_pVBars[1]), std::ref(m_pHBars[0]), std::ref(m_pHBars[1])}) {
        // The window must be gone before its object is deleted. The references in the list let the
        // loop null the members themselves.
        if (pBar && pBar->m_hWnd)
            pBar->DestroyWindow();
        delete pBar;
        pBar = nullptr;
    }
}

CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL)
{
    // Looks at the direct parent only; a window nested deeper inside a pane gets null.
    return pWnd ? dynamic_cast<CSplitterWnd*>(pWnd->GetParent()) : nullptr;
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || !pContext || !pContext->m_pNewViewClass)
        return FALSE;
    // Rows and columns are limited to two, the size of the bar arrays and of the layout arrays in
    // RecalcLayout; a request for 3 becomes 2.
    m_nMaxRows = std::clamp(nMaxRows, 1, 2);
    m_nMaxCols = std::clamp(nMaxCols, 1, 2);
    // A minimum of at least 1 keeps a drag to the very edge from producing a pane without any
    // extent.
    m_sizeMin = CSize(std::max(1, int(sizeMin.cx)), std::max(1, int(sizeMin.cy)));
    // Class and document are remembered for later splits, which call CreateView without a context.
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    m_pDocument = pContext->m_pCurrentDoc;
    // The bars are the splitter's shared controls, not scroll bars of its own window.
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    // Both flags must be set before the window is created, because OnCreate reads them to decide
    // which bars to make.
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    CRect rc;
    pParentWnd->GetClientRect(&rc);
    // With the scroll styles left in, the window would get bars of its own beside the shared ones.
    if (!CWnd::Create(nullptr, nullptr, (dwStyle & ~DWORD(WS_VSCROLL | WS_HSCROLL | SPLS_DYNAMIC_SPLIT)) | WS_CHILD, rc,
                      pParentWnd, nID, nullptr))
        return FALSE;
    m_nRows = m_nCols = 1;
    if (!CreateView(0, 0, pContext->m_pNewViewClass, CSize(rc.Width(), rc.Height()), pContext)) {
        // With the counts at 0, GetPane finds nothing and RecalcLayout returns at once.
        m_nRows = m_nCols = 0;
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

int CSplitterWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bars start without a size; RecalcLayout places them once there is a pane.
    CRect none(0, 0, 0, 0);
    if (m_bHasVScroll) {
        m_pVBars[0] = new CScrollBar;
        // A failure stops the creation of the splitter. The bar object stays in its member, where
        // the destructor deletes it.
        if (!m_pVBars[0]->Create(SBS_VERT | WS_CHILD | WS_VISIBLE, none, this, AFX_IDW_VSCROLL_FIRST))
            return -1;
    }
    if (m_bHasHScroll) {
        m_pHBars[0] = new CScrollBar;
        if (!m_pHBars[0]->Create(SBS_HORZ | WS_CHILD | WS_VISIBLE, none, this, AFX_IDW_HSCROLL_FIRST))
            return -1;
    }
    return 0;
}

void CSplitterWnd::PostNcDestroy()
{
    // The splitter is a member of its frame: the frame deletes it. Its bars were made here.
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    // The limits are the current counts, not the maximum. So a split raises its count before it
    // creates panes, and a removal lowers it only after the last lookup.
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Finds a pane's place by comparing it with each cell. The out values are written only on TRUE,
// and either pointer may be null.
BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const
{
    if (!pWnd || pWnd->GetParent() != this)
        return FALSE;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (GetPane(r, c) == pWnd) {
                if (pRow)
                    *pRow = r;
                if (pCol)
                    *pCol = c;
                return TRUE;
            }
    return FALSE;
}

// The frame knows the active view; it counts here only if it is a direct pane of this splitter,
// and otherwise the result is null.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const
{
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    if (pView && IsChildPane(pView, pRow, pCol))
        return pView;
    return nullptr;
}

// A given window takes precedence over row and column. A view is activated through the frame,
// which is where GetActivePane looks; another kind of pane just gets the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    auto* pView = dynamic_cast<CView*>(pPane);
    CFrameWnd* pFrame = GetParentFrame();
    if (pView && pFrame)
        pFrame->SetActiveView(pView);
    else if (pPane)
        pPane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) const
{
    return m_nRows * m_nCols > 1;
}

void CSplitterWnd::ActivateNext(BOOL bPrev)
{
    int n = m_nRows * m_nCols;
    if (n < 2)
        return;
    int row = 0, col = 0;
    // Without an active pane the walk starts at the first one.
    if (!GetActivePane(&row, &col))
        row = col = 0;
    // Panes are numbered row by row and the walk wraps around. With 2 by 2 panes, row 1 column 1
    // is 3; the next is (3 + 1) % 4 = 0, the top left. Adding n before subtracting keeps the step
    // back from 0 positive: (0 + 4 - 1) % 4 = 3.
    int i = row * m_nCols + col;
    i = bPrev ? (i + n - 1) % n : (i + 1) % n;
    SetActivePane(i / m_nCols, i % m_nCols);
}

// Panes side by side share their row's vertical bar, and panes above each other their column's
// horizontal one: pane (1, 0) gets m_pVBars[1] and m_pHBars[0]. The result is null for a window
// that is no pane and for a direction without bars.
CScrollBar* CSplitterWnd::GetPaneScrollBar(const CWnd* pPane, int nBar) const
{
    int row = 0, col = 0;
    if (!IsChildPane(pPane, &row, &col))
        return nullptr;
    if (nBar == SB_VERT)
        return m_pVBars[row];
    if (nBar == SB_HORZ)
        return m_pHBars[col];
    return nullptr;
}

// Creates one pane of the given class under the ID of its cell. The size is ignored and the pane
// starts empty, so the caller must run RecalcLayout afterwards.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE, CCreateContext* pContext)
{
    if (!pViewClass)
        return FALSE;
    CCreateContext context;
    if (pContext) {
        context = *pContext;
    } else {
        // A pane made by a split shows the same document as the first one.
        context.m_pCurrentDoc = m_pDocument;
        context.m_pNewViewClass = pViewClass;
        context.m_pLastView = dynamic_cast<CView*>(GetPane(0, 0));
        context.m_pCurrentFrame = GetParentFrame();
    }
    CObject* pObject = pViewClass->CreateObject();
    auto* pWnd = dynamic_cast<CWnd*>(pObject);
    // The class may create something that is no window; that object is still owned here and has to
    // be deleted.
    if (!pWnd) {
        delete pObject;
        return FALSE;
    }
    // A view whose creation fails may delete itself on the way. The watch tells whether the object
    // still exists, so it is deleted here only when it does and has no window.
    platform_internal::LifetimeWatch watch(pWnd);
    CRect rc(0, 0, 0, 0);
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, UINT(IdFromRowCol(row, col)), &context)) {
        if (watch.Alive() && !pWnd->m_hWnd)
            delete pWnd;
        return FALSE;
    }
    // A view that asks for scroll bars of its own gets the splitter's instead: its own go.
    if (platform_internal::WindowImpl* pImpl = pWnd->GetImpl(); pImpl && (pImpl->barShown[SB_HORZ] || pImpl->barShown[SB_VERT])) {
        // Style and shown flags are cleared before SyncGeometry, which then lays the view out
        // without its bars.
        pImpl->style &= ~DWORD(WS_HSCROLL | WS_VSCROLL);
        pImpl->barShown[SB_HORZ] = pImpl->barShown[SB_VERT] = false;
        pImpl->SyncGeometry();
    }
    return TRUE;
}

// The client area less the strips at the right and bottom that the shared bars take up. The lower
// limit keeps the area from turning negative in a window smaller than a strip.
CRect CSplitterWnd::PaneArea() const
{
    CRect rc;
    GetClientRect(&rc);
    if (m_bHasVScroll)
        rc.right = std::max(rc.left, rc.right - kBarExtent);
    if (m_bHasHScroll)
        rc.bottom = std::max(rc.top, rc.bottom - kBarExtent);
    return rc;
}

// With two rows, the upper one is m_cySplit high and the lower gets what is left below the bar: a
// split at 80 in an area of 200 leaves 120 less kSplitterBar. With one row it has the full height,
// and row 1 reports 0, which RecalcLayout needs since it asks for both.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    CRect area = PaneArea();
    cyMin = m_sizeMin.cy;
    if (m_nRows < 2)
        cyCur = row == 0 ? area.Height() : 0;
    else
        cyCur = row == 0 ? m_cySplit : std::max(0, area.Height() - m_cySplit - kSplitterBar);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    CRect area = PaneArea();
    cxMin = m_sizeMin.cx;
    if (m_nCols < 2)
        cxCur = col == 0 ? area.Width() : 0;
    else
        cxCur = col == 0 ? m_cxSplit : std::max(0, area.Width() - m_cxSplit - kSplitterBar);
}

// A box sits at the top of the vertical strip or the left end of the horizontal one. It exists
// only while another split is possible and that strip is there; otherwise the rectangle is empty,
// so it is neither drawn nor hit.
CRect CSplitterWnd::GetSplitBoxRect(BOOL bRowBox) const
{
    CRect client;
    GetClientRect(&client);
    CRect area = PaneArea();
    if (bRowBox) {
        if (m_nRows >= m_nMaxRows || !m_bHasVScroll)
            return CRect(0, 0, 0, 0);
        return CRect(area.right, 0, client.right, std::min(int(kSplitBox), area.Height()));
    }
    if (m_nCols >= m_nMaxCols || !m_bHasHScroll)
        return CRect(0, 0, 0, 0);
    return CRect(0, area.bottom, std::min(int(kSplitBox), area.Width()), client.bottom);
}

void CSplitterWnd::RecalcLayout()
{
    // Size messages can come when there is no pane to lay out.
    if (!m_hWnd || m_nRows == 0)
        return;
    CRect client;
    GetClientRect(&client);
    CRect area = PaneArea();
    // Split positions stay inside the area; a bar pushed past an edge is dealt with on release.
    if (m_nRows == 2)
        m_cySplit = std::clamp(m_cySplit, 0, std::max(0, area.Height() - kSplitterBar));
    if (m_nCols == 2)
        m_cxSplit = std::clamp(m_cxSplit, 0, std::max(0, area.Width() - kSplitterBar));
    int rowTop[2], rowH[2], colLeft[2], colW[2];
    // Runs after the clamping, since GetRowInfo and the tops below use the split position. With a
    // single row, the values for row 1 only place a hidden bar of no height.
    for (int r = 0; r < 2; ++r) {
        int dummy = 0;
        GetRowInfo(r, rowH[r], dummy);
        rowTop[r] = r == 0 ? area.top : area.top + m_cySplit + kSplitterBar;
    }
    for (int c = 0; c < 2; ++c) {
        int dummy = 0;
        GetColumnInfo(c, colW[c], dummy);
        colLeft[c] = c == 0 ? area.left : area.left + m_cxSplit + kSplitterBar;
    }
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (CWnd* pPane = GetPane(r, c)) {
                CRect want(colLeft[c], rowTop[r], colLeft[c] + colW[c], rowTop[r] + rowH[r]);
                CRect now;
                // The current place comes in screen coordinates and is converted to compare with
                // the wanted one. A pane already in place is not moved, which spares it needless
                // work.
                pPane->GetWindowRect(&now);
                ScreenToClient(&now);
                if (now != want)
                    pPane->MoveWindow(&want, TRUE);
            }
    for (int r = 0; r < 2; ++r) {
        CScrollBar* pBar = m_pVBars[r];
        if (!pBar)
            continue;
        int top = rowTop[r];
        // While a split is still possible, the first bar starts below the split box; the same
        // minimum as in GetSplitBoxRect makes the two meet exactly.
        if (r == 0 && m_nRows < m_nMaxRows)
            top += std::min(int(kSplitBox), rowH[r]);
        pBar->MoveWindow(area.right, top, client.right - area.right, std::max(0, rowTop[r] + rowH[r] - top), TRUE);
        // A second bar can exist without a second row, after a split whose panes could not be
        // created; it is hidden then.
        pBar->ShowWindow(r < m_nRows ? SW_SHOW : SW_HIDE);
    }
    for (int c = 0; c < 2; ++c) {
        CScrollBar* pBar = m_pHBars[c];
        if (!pBar)
            continue;
        int left = colLeft[c];
        // Same arrangement as for the rows, with the box to the left of the first bar.
        if (c == 0 && m_nCols < m_nMaxCols)
            left += std::min(int(kSplitBox), colW[c]);
        pBar->MoveWindow(left, area.bottom, std::max(0, colLeft[c] + colW[c] - left), client.bottom - area.bottom, TRUE);
        pBar->ShowWindow(c < m_nCols ? SW_SHOW : SW_HIDE);
    }
    // Boxes and split bars are painted by the splitter itself and have to follow the new
    // positions.
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect area = PaneArea();
    // The face fills everything first, then boxes and bars go on top. The bars run across the
    // whole client area, the scroll bar strips included.
    dc.FillSolidRect(&client, kFace);
    DrawRaised(dc, GetSplitBoxRect(TRUE));
    DrawRaised(dc, GetSplitBoxRect(FALSE));
    if (m_nRows == 2)
        DrawRaised(dc, CRect(client.left, area.top + m_cySplit, client.right, area.top + m_cySplit + kSplitterBar));
    if (m_nCols == 2)
        DrawRaised(dc, CRect(area.left + m_cxSplit, client.top, area.left + m_cxSplit + kSplitterBar, client.bottom));
}

// The vSplitter values stand for a line that moves up and down and changes the rows, the hSplitter
// values for one that moves sideways and changes the columns. Where both bars cross, the row bar
// wins because it is tested first.
CSplitterWnd::HitTest CSplitterWnd::HitTestPoint(CPoint pt) const
{
    if (GetSplitBoxRect(TRUE).PtInRect(pt))
        return vSplitterBox;
    if (GetSplitBoxRect(FALSE).PtInRect(pt))
        return hSplitterBox;
    CRect client;
    GetClientRect(&client);
    CRect area = PaneArea();
    if (m_nRows == 2 && pt.y >= area.top + m_cySplit && pt.y < area.top + m_cySplit + kSplitterBar)
        return vSplitterBar;
    if (m_nCols == 2 && pt.x >= area.left + m_cxSplit && pt.x < area.left + m_cxSplit + kSplitterBar)
        return hSplitterBar;
    return noHit;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT) {
        CPoint pt;
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        // During a drag the cursor keeps to what was grabbed, whatever lies under the pointer.
        HitTest ht = m_htTrack != noHit ? m_htTrack : HitTestPoint(pt);
        if (ht == vSplitterBox || ht == vSplitterBar) {
            ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        }
        if (ht == hSplitterBox || ht == hSplitterBar) {
            ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    HitTest ht = HitTestPoint(point);
    if (ht == noHit) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    StartTracking(ht, point);
}

// Starts a drag of a box or bar. m_htTrack must be set before DrawTracker, which uses it to choose
// the direction of the line.
void CSplitterWnd::StartTracking(HitTest ht, CPoint pt)
{
    m_htTrack = ht;
    CRect area = PaneArea();
    // The grab point's distance from the split line, so the line does not jump under the pointer.
    switch (ht) {
    case vSplitterBar:
        // With the split at 100 and a press at 103 the offset is 3, so a pointer at 150 puts the
        // line at 147.
        m_nTrackStart = pt.y - (area.top + m_cySplit);
        break;
    case hSplitterBar:
        m_nTrackStart = pt.x - (area.left + m_cxSplit);
        break;
    default:
        // A box has no line yet, so the line starts right at the pointer.
        m_nTrackStart = 0;
        break;
    }
    // The capture keeps moves and the release coming here when the pointer is over a pane or
    // outside the window.
    SetCapture();
    DrawTracker((ht == vSplitterBox || ht == vSplitterBar) ? pt.y - m_nTrackStart : pt.x - m_nTrackStart);
}

void CSplitterWnd::DrawTracker(int nPos)
{
    // The position is noted even when there is no widget to draw the line on.
    m_nTrackPos = nPos;
    QWidget* host = GetImpl() ? GetImpl()->qwidget() : nullptr;
    if (!host)
        return;
    QPointer<QWidget>& tracker = TrackerOf(this);
    // Made on the first drag and afterwards only hidden and shown again; a line Qt has deleted
    // meanwhile is made anew.
    if (!tracker) {
        tracker = new QWidget(host);
        // The line lies under the pointer and must let mouse events through to keep the drag
        // going.
        tracker->setAttribute(Qt::WA_TransparentForMouseEvents);
        tracker->setAutoFillBackground(true);
        QPalette pal = tracker->palette();
        pal.setColor(QPalette::Window, QColor(64, 64, 64));
        tracker->setPalette(pal);
    }
    CRect client;
    GetClientRect(&client);
    if (m_htTrack == vSplitterBox || m_htTrack == vSplitterBar)
        tracker->setGeometry(0, nPos, client.Width(), kSplitterBar);
    else
        tracker->setGeometry(nPos, 0, kSplitterBar, client.Height());
    tracker->show();
    // Panes created since the last drag could otherwise cover the line.
    tracker->raise();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves count as a drag only while both the tracking state and the capture are there.
    if (m_htTrack == noHit || GetCapture() != this) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    bool bRows = m_htTrack == vSplitterBox || m_htTrack == vSplitterBar;
    DrawTracker(bRows ? point.y - m_nTrackStart : point.x - m_nTrackStart);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_htTrack == noHit) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    bool bRows = m_htTrack == vSplitterBox || m_htTrack == vSplitterBar;
    // The release point decides, since it may differ from the last move reported.
    m_nTrackPos = bRows ? point.y - m_nTrackStart : point.x - m_nTrackStart;
    StopTracking(TRUE);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture in the middle of a drag abandons it.
    if (m_htTrack != noHit && pWnd != this)
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(pWnd);
}

// Ends a drag, and with bAccept also applies it. The line's position is compared with the minimum
// sizes to choose between a split, a move and a removal.
void CSplitterWnd::StopTracking(BOOL bAccept)
{
    HitTest ht = m_htTrack;
    int pos = m_nTrackPos;
    // Cleared before the capture is released: OnCaptureChanged then finds no drag in progress and
    // does not call back in here. The values needed below were saved first.
    m_htTrack = noHit;
    m_nTrackPos = -1;
    if (QWidget* tracker = TrackerOf(this))
        tracker->hide();
    if (GetCapture() == this)
        ReleaseCapture();
    // An abandoned drag ends here, with the split as it was.
    if (!bAccept || ht == noHit)
        return;
    CRect area = PaneArea();
    switch (ht) {
    case vSplitterBox: {
        int cy = pos - area.top;
        // A box let go near where it started (or too near the far edge) makes no split.
        if (cy >= m_sizeMin.cy && area.Height() - cy - kSplitterBar >= m_sizeMin.cy)
            SplitRow(cy);
        break;
    }
    case hSplitterBox: {
        int cx = pos - area.left;
        if (cx >= m_sizeMin.cx && area.Width() - cx - kSplitterBar >= m_sizeMin.cx)
            SplitColumn(cx);
        break;
    }
    case vSplitterBar: {
        // A bar let go too near an edge removes the row that became too small: with a minimum of
        // 25, a release at 10 removes the upper row. In between, only the split moves.
        int cy = pos - area.top;
        if (cy < m_sizeMin.cy)
            DeleteRow(0);
        else if (area.Height() - cy - kSplitterBar < m_sizeMin.cy)
            DeleteRow(1);
        else {
            m_cySplit = cy;
            RecalcLayout();
        }
        break;
    }
    case hSplitterBar: {
        // Columns follow the same rule, with the left one removed first.
        int cx = pos - area.left;
        if (cx < m_sizeMin.cx)
            DeleteColumn(0);
        else if (area.Width() - cx - kSplitterBar < m_sizeMin.cx)
            DeleteColumn(1);
        else {
            m_cxSplit = cx;
            RecalcLayout();
        }
        break;
    }
    default:
        break;
    }
}

// Adds a second row below cyBefore, with a new view in each column. Returns FALSE and keeps a
// single row if the limit is reached, either part would be below the minimum, or a bar or view
// cannot be created.
BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    CRect area = PaneArea();
    if (m_nRows >= m_nMaxRows || cyBefore < m_sizeMin.cy || area.Height() - cyBefore - kSplitterBar < m_sizeMin.cy)
        return FALSE;
    // The bar comes first, so that GetPaneScrollBar has one for the new row as soon as m_nRows is
    // 2. It stays after a split that fails on a view, and the next attempt uses it again.
    if (m_bHasVScroll && !m_pVBars[1]) {
        m_pVBars[1] = new CScrollBar;
        if (!m_pVBars[1]->Create(SBS_VERT | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_VSCROLL_FIRST + 1)) {
            delete m_pVBars[1];
            m_pVBars[1] = nullptr;
            return FALSE;
        }
    }
    m_cySplit = cyBefore;
    // Raised before the views exist because GetPane refuses row 1 otherwise. The layout that
    // follows shrinks the upper row to make room.
    m_nRows = 2;
    RecalcLayout();
    for (int c = 0; c < m_nCols; ++c) {
        if (!CreateView(1, c, m_pDynamicViewClass, CSize(0, 0), nullptr)) {
            // A row that cannot be made whole is not made at all.
            for (int k = 0; k < c; ++k)
                if (CWnd* p = GetPane(1, k))
                    p->DestroyWindow();
            // Lowered only now, since the loop above needs the count of 2 to find the panes it
            // destroys.
            m_nRows = 1;
            RecalcLayout();
            return FALSE;
        }
    }
    // The new panes were created empty; this gives them their size before their first update runs.
    RecalcLayout();
    // A separate loop, so that no view is updated until the whole row exists.
    for (int c = 0; c < m_nCols; ++c)
        if (auto* pView = dynamic_cast<CView*>(GetPane(1, c)))
            pView->OnInitialUpdate();
    return TRUE;
}

// The counterpart of SplitRow: adds a column to the right of cxBefore, with one new view for each
// row, so two when the rows are already split.
BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    CRect area = PaneArea();
    if (m_nCols >= m_nMaxCols || cxBefore < m_sizeMin.cx || area.Width() - cxBefore - kSplitterBar < m_sizeMin.cx)
        return FALSE;
    if (m_bHasHScroll && !m_pHBars[1]) {
        m_pHBars[1] = new CScrollBar;
        if (!m_pHBars[1]->Create(SBS_HORZ | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_HSCROLL_FIRST + 1)) {
            delete m_pHBars[1];
            m_pHBars[1] = nullptr;
            return FALSE;
        }
    }
    m_cxSplit = cxBefore;
    // As with rows, the count goes up before the views are created and comes down only after a
    // rollback has found its panes.
    m_nCols = 2;
    RecalcLayout();
    for (int r = 0; r < m_nRows; ++r) {
        if (!CreateView(r, 1, m_pDynamicViewClass, CSize(0, 0), nullptr)) {
            for (int k = 0; k < r; ++k)
                if (CWnd* p = GetPane(k, 1))
                    p->DestroyWindow();
            m_nCols = 1;
            RecalcLayout();
            return FALSE;
        }
    }
    // Sizes first, then the initial updates, for the same reason as in SplitRow.
    RecalcLayout();
    for (int r = 0; r < m_nRows; ++r)
        if (auto* pView = dynamic_cast<CView*>(GetPane(r, 1)))
            pView->OnInitialUpdate();
    return TRUE;
}

// Removes one of two rows and lets the other fill the area. The row that stays always ends up as
// row 0, whichever was removed.
void CSplitterWnd::DeleteRow(int rowDelete)
{
    if (m_nRows < 2 || rowDelete < 0 || rowDelete > 1)
        return;
    int keep = 1 - rowDelete;
    // The active pane, when it goes, hands over to the pane of the same column that stays.
    int activeRow = -1, activeCol = 0;
    bool bActiveGoes = GetActivePane(&activeRow, &activeCol) && activeRow == rowDelete;
    // Done before the panes are destroyed, so that the frame is not left with an active view that
    // no longer exists.
    if (bActiveGoes)
        SetActivePane(keep, activeCol);
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* p = GetPane(rowDelete, c))
            p->DestroyWindow();
    if (keep == 1) {
        // The lower panes take over the IDs of row 0, by which GetPane will look for them. This
        // has to come after the old row 0 is destroyed, when the IDs are free, and before m_nRows
        // drops to 1.
        for (int c = 0; c < m_nCols; ++c)
            if (CWnd* p = GetPane(1, c))
                p->SetDlgCtrlID(IdFromRowCol(0, c));
        // The remaining row keeps its own bar, which the panes' scroll positions match.
        std::swap(m_pVBars[0], m_pVBars[1]);
        if (m_pVBars[0])
            m_pVBars[0]->SetDlgCtrlID(int(AFX_IDW_VSCROLL_FIRST));
    }
    // After the swap, index 1 holds the bar of the removed row in both cases.
    if (m_pVBars[1]) {
        m_pVBars[1]->DestroyWindow();
        delete m_pVBars[1];
        m_pVBars[1] = nullptr;
    }
    // Lowered after the last lookup in row 1; the layout then gives the remaining row the full
    // height.
    m_nRows = 1;
    RecalcLayout();
}

// The counterpart of DeleteRow, with the same order: hand over the active pane, destroy, renumber,
// drop the spare bar, lower the count.
void CSplitterWnd::DeleteColumn(int colDelete)
{
    if (m_nCols < 2 || colDelete < 0 || colDelete > 1)
        return;
    int keep = 1 - colDelete;
    int activeRow = 0, activeCol = -1;
    bool bActiveGoes = GetActivePane(&activeRow, &activeCol) && activeCol == colDelete;
    if (bActiveGoes)
        SetActivePane(activeRow, keep);
    for (int r = 0; r < m_nRows; ++r)
        if (CWnd* p = GetPane(r, colDelete))
            p->DestroyWindow();
    if (keep == 1) {
        // A right column that stays becomes column 0 and takes its IDs.
        for (int r = 0; r < m_nRows; ++r)
            if (CWnd* p = GetPane(r, 1))
                p->SetDlgCtrlID(IdFromRowCol(r, 0));
        // The bar moves along with its column, so its position still fits the panes.
        std::swap(m_pHBars[0], m_pHBars[1]);
        if (m_pHBars[0])
            m_pHBars[0]->SetDlgCtrlID(int(AFX_IDW_HSCROLL_FIRST));
    }
    if (m_pHBars[1]) {
        m_pHBars[1]->DestroyWindow();
        delete m_pHBars[1];
        m_pHBars[1] = nullptr;
    }
    m_nCols = 1;
    RecalcLayout();
}

// Passes a shared bar's message on to every pane of its row. The bar that sent it tells which row;
// one that is not a vertical bar of a current row is ignored.
void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    int row = -1;
    for (int r = 0; r < 2; ++r)
        if (pScrollBar && pScrollBar == m_pVBars[r])
            row = r;
    if (row < 0 || row >= m_nRows)
        return;
    // Every pane of the row scrolls from where the bar was; the bar ends where the first put it.
    int nOld = pScrollBar->GetScrollPos();
    int nNew = nOld;
    for (int c = 0; c < m_nCols; ++c) {
        CWnd* pPane = GetPane(row, c);
        if (!pPane)
            continue;
        // Without the reset the steps would add up: from 10, a first pane that moves one line
        // leaves the bar at 11, and the second would go on from there to 12.
        if (c > 0)
            pScrollBar->SetScrollPos(nOld, FALSE);
        // The bar's handle goes along as lParam, so the pane sees a scroll bar control as the
        // sender.
        pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(WORD(nSBCode), WORD(nPos)), reinterpret_cast<LPARAM>(pScrollBar->m_hWnd));
        // A pane's handler may close the splitter or remove the row, so both are checked before
        // they are used again.
        if (!IsLiveWindow(this) || !IsLiveWindow(pScrollBar))
            return;
        if (c == 0)
            nNew = pScrollBar->GetScrollPos();
    }
    // The last pane may have left the bar elsewhere; the first pane's result is what it finally
    // shows.
    pScrollBar->SetScrollPos(nNew, TRUE);
}

// The counterpart of OnVScroll: a horizontal bar drives all panes of its column, each starting
// from the same old position.
void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    int col = -1;
    for (int c = 0; c < 2; ++c)
        if (pScrollBar && pScrollBar == m_pHBars[c])
            col = c;
    if (col < 0 || col >= m_nCols)
        return;
    int nOld = pScrollBar->GetScrollPos();
    int nNew = nOld;
    for (int r = 0; r < m_nRows; ++r) {
        CWnd* pPane = GetPane(r, col);
        if (!pPane)
            continue;
        if (r > 0)
            pScrollBar->SetScrollPos(nOld, FALSE);
        pPane->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(nSBCode), WORD(nPos)), reinterpret_cast<LPARAM>(pScrollBar->m_hWnd));
        // Same check as for rows, since the handler can remove the column and its bar.
        if (!IsLiveWindow(this) || !IsLiveWindow(pScrollBar))
            return;
        if (r == 0)
            nNew = pScrollBar->GetScrollPos();
    }
    pScrollBar->SetScrollPos(nNew, TRUE);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands from the panes' controls go on to the frame, which routes them.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* pParent = GetParent();
    // The parent's answer is passed back, so a command nobody handles still reports FALSE.
    return pParent ? BOOL(pParent->SendMessage(WM_COMMAND, wParam, lParam) != 0) : FALSE;
}

void CSplitterWnd::OnNextPaneCmd(UINT nID)
{
    // One handler serves the whole ID range; anything but ID_PREV_PANE goes forward.
    ActivateNext(nID == ID_PREV_PANE);
}

void CSplitterWnd::OnUpdateNextPaneMenu(CCmdUI* pCmdUI)
{
    // With a single pane both commands are disabled, since there is nowhere to go.
    pCmdUI->Enable(CanActivateNext(pCmdUI->m_nID == ID_PREV_PANE));
}
