// The dynamic splitter: a window that shows up to 2 x 2 panes, each a view of the same document,
// made when the user drags a split box and removed when a splitter bar is dragged to an edge
// or leaves a pane smaller than the minimum pane size.
//
// The scroll bars belong to the splitter and are shared: one vertical bar at the right of each
// pane row, one horizontal bar under each pane column. A pane's view reaches its bars through
// GetScrollBarCtrl (CView asks its splitter), so the view's scroll code stays what it is without
// a splitter; the user's scrolling on a bar reaches every pane of that row (vertical) or column
// (horizontal), the bar keeping the position the first pane set.
//
// The split boxes are the small handles above the top vertical bar (it makes two rows) and left
// of the first horizontal bar (two columns); dragging one out and letting go splits there. A bar
// between panes is dragged the same way; let go where a pane would be narrower or lower than the
// minimum, that pane goes. Panes are numbered AFX_IDW_PANE_FIRST + row * 16 + column.
#pragma once

#include <platform/docview.h>
#include <platform/window.h>

// The splitter's own style bits.
constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
    DECLARE_COMMAND_TABLE()
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    using CWnd::Create;
    // A dynamic splitter in pParentWnd with at most nMaxRows x nMaxCols (1 or 2 each) panes, none
    // smaller than sizeMin; its first pane is the context's view (pContext->m_pNewViewClass on
    // pContext->m_pCurrentDoc), and later panes are views of the same class and document.
    BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                UINT nID = AFX_IDW_PANE_FIRST);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    // The pane at (row, col); null outside the panes shown.
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return int(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    // TRUE when pWnd is one of the panes; its row and column then.
    BOOL IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;
    // The frame's active view when it is a pane of this splitter (its row and column), else null.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;
    void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    // The next (or previous) pane becomes the active one; it wraps around.
    void ActivateNext(BOOL bPrev = FALSE);
    BOOL CanActivateNext(BOOL bPrev = FALSE) const;

    // Splits at cyBefore / cxBefore pixels from the top / left (a new row or column of panes);
    // FALSE when the splitter has all its rows / columns, or a pane would be below the minimum.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    // Makes the view of pane (row, col); FALSE when it cannot be made.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    // The shared bar of a pane: SB_VERT gives its row's bar, SB_HORZ its column's; null for a
    // window that is not a pane.
    CScrollBar* GetPaneScrollBar(const CWnd* pPane, int nBar) const;

    // Panes, bars and boxes are placed again from the splitter's size and the split positions.
    virtual void RecalcLayout();

    // The sizes of the split parts (the first row's height, the first column's width).
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;

    // Layout constants, in pixels.
    static constexpr int kBarExtent = 17;   // a scroll bar's width
    static constexpr int kSplitBox = 7;     // a split box's length along its bar
    static constexpr int kSplitterBar = 6;  // the bar between panes

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void OnNextPaneCmd(UINT nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

    // What a point of the splitter's client is: nothing, a split box, or a splitter bar.
    enum HitTest { noHit = 0, vSplitterBox = 1, hSplitterBox = 2, vSplitterBar = 3, hSplitterBar = 4 };
    HitTest HitTestPoint(CPoint pt) const;
    // The rectangles of the two split boxes (empty when the splitter has all its rows / columns).
    CRect GetSplitBoxRect(BOOL bRowBox) const;

protected:
    void StartTracking(HitTest ht, CPoint pt);
    void StopTracking(BOOL bAccept);
    void DrawTracker(int nPos);
    CRect PaneArea() const; // the client less the bars' strips

    int m_nMaxRows = 1, m_nMaxCols = 1;
    int m_nRows = 0, m_nCols = 0;
    CSize m_sizeMin{10, 10};
    int m_cySplit = 0; // the first row's height while there are two rows
    int m_cxSplit = 0; // the first column's width while there are two columns
    const CRuntimeClass* m_pDynamicViewClass = nullptr;
    CDocument* m_pDocument = nullptr;
    CScrollBar* m_pVBars[2] = {nullptr, nullptr}; // per row
    CScrollBar* m_pHBars[2] = {nullptr, nullptr}; // per column
    BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;

    // Tracking a drag of a split box or bar.
    HitTest m_htTrack = noHit;
    int m_nTrackPos = -1;   // where the drag line is now (-1: not drawn)
    int m_nTrackStart = 0;  // the offset of the grab point from the split line
};

// The splitter a view sits in, or null.
CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL bAnyState = FALSE);
