// CTolvaView: the editor view of one sheet. 26 columns stand under a column-header band and
// right of a line-number band; every paint goes through the one off-screen bitmap that all
// sheet views share. The view borrows lines, columns and rows from its document and owns none;
// it keeps the visible extent, the current field with its caret and field editors, and the
// state of mouse, keyboard, drag and print work.
#pragma once

#include <platform/docview.h>
#include <platform/ole.h>

class CFieldEditor;
class CSheetLine;
class CTolvaDoc;

enum FieldEntryMode : int { FEM_EDIT = 0, FEM_DISPLAY = 1, FEM_TOGGLE = 3, FEM_KEEP = 4 };

// The field index that paints all shown fields of a line.
constexpr int FIELD_ALL = 3;

class CTolvaView : public CView {
    DECLARE_DYNCREATE(CTolvaView)
    DECLARE_COMMAND_TABLE()
public:
    CTolvaView();
    ~CTolvaView() override;

    CTolvaDoc* GetSheet() const;

    // ---- window and drawing ----------------------------------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnCancelEditSrvr();
    void OnDraw(CDC* pDC) override;
    void DrawLines(CDC* pDC, int nFirstLine, int nLastLine, int y, int nFirstColumn, int nLastColumn, int x,
                   int nWidth, const CRect& rect);
    void DrawColumnHeaders(CDC* pDC, int nFirstColumn, int nLastColumn, int x);
    void DrawLineHeaders(CDC* pDC, int nFirstLine, int nLastLine, int y, int yEnd);
    void SelectSheetAreaClip(CDC* pDC);
    void SelectColumnHeaderClip(CDC* pDC);
    void SelectLineHeaderClip(CDC* pDC);
    // Repaints the column-header band (or the line-number band) now, with the caret's marks.
    void RepaintColumnHeaders();
    void RepaintLineHeaders();
    // Whether the sheet's selection makes painting fill selected rows black: a block that goes
    // beyond one field, or whole lines. A character range inside one field is painted by the
    // line itself.
    BOOL SelectionBeyondOneField() const;

    // ---- geometry (sheet-area logical units: x from the left visible field, y from the top line)
    int GetLineTop(int nLine);
    int GetColumnX(int nColumn);
    int GetFieldLeft(CSheetLine* pLine, int nField);
    int GetFieldExtent(CSheetLine* pLine, int nField, BOOL bConsiderCaret);
    void CalcViewFieldRect(CSheetLine* pLine, int nField, int x, int y, CRect& rect);
    void GetViewFieldRect(CSheetLine* pLine, int nField, CRect& rect);
    void GetSheetAreaRect(CRect& rect);
    // The width the comment text needs (text + two margins) and the width of the columns from
    // the line's own rightwards that cover it (up to column Z).
    void MeasureCommentSpan(CSheetLine* pLine, SHORT& nNeeded, SHORT& nSpan);
    // Between client pixels and sheet-area units, with the bands' one-pixel overlap and the
    // right-end offset m_nScrollX.
    CPoint SheetToClient(CPoint pt) const;
    CPoint ClientToSheet(CPoint pt) const;
    // Width of a column on screen: the right edge of its last shown field (a missing column
    // counts with the sheet's default widths and order).
    int ColumnWidth(int nColumn) const;
    // Offset of a field inside its column (default layout for a missing column).
    int FieldOffset(int nColumn, int nField) const;

    // ---- size, grids, zoom ------------------------------------------------------------------------
    void OnSize(UINT nType, int cx, int cy) override;
    void OnViewGrids();
    void OnUpdateViewGrids(CCmdUI* pCmdUI);
    void OnViewZoom50();
    void OnViewZoom63();
    void OnViewZoom75();
    void OnViewZoom87();
    void OnViewZoom100();
    void OnViewZoom112();
    void OnViewZoom125();
    void OnViewZoom150();
    void OnViewZoom200();
    void OnUpdateViewZoom50(CCmdUI* pCmdUI);
    void OnUpdateViewZoom63(CCmdUI* pCmdUI);
    void OnUpdateViewZoom75(CCmdUI* pCmdUI);
    void OnUpdateViewZoom87(CCmdUI* pCmdUI);
    void OnUpdateViewZoom100(CCmdUI* pCmdUI);
    void OnUpdateViewZoom112(CCmdUI* pCmdUI);
    void OnUpdateViewZoom125(CCmdUI* pCmdUI);
    void OnUpdateViewZoom150(CCmdUI* pCmdUI);
    void OnUpdateViewZoom200(CCmdUI* pCmdUI);
    void ZoomTo(WORD nPercent);

    // --- scrolling and visible extent ---
    void OnInitialUpdate() override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void FitVisibleExtent(BOOL bRedraw);
    void ComputeVisibleExtent();
    int GetVScrollMax();
    void UpdateVScrollBar(BOOL bRedraw);
    int GetHScrollMax();
    void UpdateHScrollBar(BOOL bRedraw);
    // The horizontal scroll position: the left field's running field number.
    int GetHScrollPos() const;
    // nDirection VK_DOWN scrolls down, anything else up; bLimit stops at the scroll model's end.
    void ScrollLines(UINT nDirection, int nCount, BOOL bLimit, BOOL bPaint);
    // nDirection VK_RIGHT scrolls right, anything else left; a count of 0 is a page of fields.
    void ScrollFields(UINT nDirection, int nCount, BOOL bLimit, BOOL bPaint);
    // The scroll bar's page (the caret keeps its line), and the keyboard's (the caret moves).
    void ScrollViewPage(UINT nKey);
    void ScrollPage(UINT nKey);
    void RedrawColumnHeaders(int nColumn);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // Walks over line heights: the line at which the heights from nLine downwards (upwards)
    // reach the sheet area's height, 9999 (1) when the lines run out; pSum gets their sum.
    int LastLineFrom(int nLine, int* pSum = nullptr) const;
    int FirstLineUpFrom(int nLine, int* pSum = nullptr) const;
    // The sum of the heights of the lines from min(a, b) up to, not including, max(a, b).
    int HeightBetween(int nFrom, int nTo) const;
    // The smallest top line that shows nLast whole and fills the area.
    int TopThatFills(int nLast) const;
    int FieldsWidthToEnd(int nColumn, int nField) const;
    void MoveToTopLine(int nTop, BOOL bPaint, BOOL bEraseStrip);
    // Draws the caret field's frame, active unless a selection is present.
    void RedrawCaretFrame();
    void RepaintCommentsFromLeft();

    // --- current field and caret ---
    // Every caret move goes through here: a null line, field -1 or position -1 keep the current
    // one. FALSE when the field left behind did not evaluate and its error box was shown.
    BOOL GoToField(CSheetLine* pLine, int nField, int nPos, BOOL bScrollText, BOOL bShowCaret, int nMode);
    BOOL ReenterField(int nMode, int nPos);
    void RefreshCaretField(BOOL bShowCaret, int nMode);
    // The view gives up the current field: committed and recalculated, without a box.
    void CommitField();
    // Parks the caret before the sheet rebuilds lines, and puts it back afterwards.
    void SaveCaret();
    void RestoreCaret(BOOL bShowCaret);
    void RepaintOverflow(CSheetLine* pLine, int nField, int nWidth, int nEarlierWidth);
    void RepaintRowFrom(CSheetLine* pLine, int nField, const CRect& rect);
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // The caret's line, field and character position, from the field editor (null, -1, 0 while
    // parked or before the first placement).
    CSheetLine* CaretLine() const;
    int CaretField() const;
    int CaretChar() const;
    // Whether the caret field is edited as text (not a total or calculation result shown).
    BOOL IsFieldInTextEditing() const;
    // The line (with a use raised: release it), field and character under a client point.
    BOOL HitTestField(CPoint point, CSheetLine*& pLine, int& nField, int& nPos);
    BOOL GoToFieldAndSelect(CSheetLine* pLine, int nField, int nPos);
    void OnEditDeleteLine();
    void OnLineInsertAfter();
    void OnLineInsertBefore();
    void InsertLineAtCaret(BOOL bBefore);
    void ReportFieldError(CSheetLine* pLine, int nField);
    void ShowFieldFontInFormatBar(CSheetLine* pLine, int nField);

    // --- split panes ---
    // The other pane of this view's splitter row (bSameRow) or column; null without one.
    CTolvaView* GetSplitPartner(BOOL bSameRow) const;
    // The pane beside this one takes its top and last line (bRows); the pane above or below it
    // takes its left column, field and pixel offset (bColumns). Each repaints.
    void SyncSplitPanes(BOOL bRows, BOOL bColumns);
    // This pane takes the leader's vertical (bTop) and horizontal (bLeft) scroll position.
    void TakeScrollFrom(const CTolvaView& leader, BOOL bTop, BOOL bLeft);
    // A pane made by a split starts where the panes it shares scroll bars with stand.
    void TakeSplitOrigin();
    // Folding the frame away and back: the left column and top line are kept and put back.
    void SaveScrollPosition();
    void RestoreScrollPosition();
    // nOldTextWidth and bOldEdited: the width the old field's text needed and whether it was a
    // number field edited as text, for the headers its text ran under.
    void RepaintCaretMove(CSheetLine* pOldLine, int nOldField, int nOldTextWidth, BOOL bOldEdited, CSheetLine* pLine,
                          int nField);
    void RedrawCaretHeaders(CSheetLine* pOldLine, int nOldField, int nOldTextWidth, BOOL bOldEdited, CSheetLine* pLine);

    // --- keyboard, timers, mouse ---
    // Timer ids of the view window: the caret bar's blink and a drag selection's auto-scroll.
    enum : UINT { IDT_CARET_BLINK = 9997, IDT_DRAG_SCROLL = 9998 };
    enum : UINT { CARET_BLINK_MS = 500, DRAG_SCROLL_FIRST_MS = 500, DRAG_SCROLL_NEXT_MS = 200 };
    // Where the pointer is, as WM_NCHITTEST finds it; WM_SETCURSOR shows the mode's cursor.
    enum MouseMode : int {
        MOUSE_FIELD_BORDER = 0,
        MOUSE_COLUMN_HEADER = 1,
        MOUSE_LINE_HEADER = 2,
        MOUSE_SHEET = 3,
        MOUSE_CARET_FIELD = 4,
    };
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT nIDEvent) override;
    // The caret bar: shown only in the focused view, in a field edited as text, while the
    // selection lies inside one field; hidden before every paint, scroll and caret move.
    void HideFieldCaret();
    void ShowFieldCaret();
    void DrawFieldCaret();
    // No selection, or one whose two ends lie in one field of one line (not whole lines).
    BOOL SelectionInsideOneField() const;
    // A selection inside one field whose two ends are at different characters.
    BOOL SelectionHasText() const;

    LRESULT OnNcHitTest(CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    // Whether a client point lies on the sheet's selection; the block's client rectangle and
    // the point's column and line offsets in it (each out may be null).
    BOOL HitTestSelection(CPoint point, CRect* pRect, int* pColumnOffset, int* pLineOffset);
    // Ends a drag selection or a width drag at once (a lost capture, a field error box): the
    // auto-scroll stops, the drag line is taken away, the capture is given back.
    void ResetMouseStates();
    // Drags the selection to wherever it is dropped; TRUE when it was dropped somewhere.
    BOOL DragSelection(CPoint point, BOOL bRightButton);

private:
    void DragScrollStep();
    // Moves a client point that has left the sheet area to just outside it; FALSE when it had
    // not left it.
    BOOL ClampOutsideSheetArea(CPoint& point) const;
    BOOL InSheetArea(CPoint point) const;
    // Gives back a line that HitTestField handed out: its references are encoded again unless
    // the caret edits its number text, and an empty line made only by the hit test goes.
    void ReleaseHitLine(CSheetLine* pLine);
    void SelectWholeColumn(int nColumn);
    // Commits the caret field's typed text before a selection moves away from it.
    void CommitModifiedCaretField();
    void InvertDragLine(int x);
    void PaintCaretFrame(BOOL bActive);
    // Where the field's text begins and ends on screen (client x).
    void TextBounds(CSheetLine* pLine, int nField, int& xStart, int& xEnd, BOOL& bOverflows);

public:

    // --- field editors ---
    // The view's editor for a field (made on first use, owned by the view), pointed at the line.
    CFieldEditor* GetFieldEditor(int nField, CSheetLine* pLine);

    // ---- members, in their order ------------------------------------------------------------------
    COleDropTarget m_dropTarget;
    CFieldEditor* m_pEditor = nullptr;
    SHORT m_nTopLine = 1;
    SHORT m_nLeftColumn = 1;
    SHORT m_nLeftField = 0;
    SHORT m_nLastVisibleLine = 1;
    SHORT m_nLastVisibleColumn = 0;
    SHORT m_nParkColumn = 0;
    SHORT m_nParkLine = 0;
    SHORT m_nParkPos = 0;
    SHORT m_nParkField = 0;
    SHORT m_nLastVisibleField = 0;
    int m_nScrollX = 0;
    CPoint m_ptCaret;
    CPoint m_ptField;
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
    CRect m_rectPaint;
    SHORT m_nVScrollEnd = 0;
    SHORT m_nHScrollMax = 0;
    // width drag
    BOOL m_bOnFieldBorder = FALSE;
    BOOL m_bWidthDrag = FALSE;
    int m_nDragFieldLeft = 0;
    int m_nDragLineX = 0;
    // mouse and keyboard
    int m_nMouseMode = 0;
    int m_nHitColumn = 0;
    int m_nHitField = 0;
    UINT m_nLastKey = 0;
    BOOL m_bCaretOn = FALSE;
    BOOL m_bCaretDrawn = FALSE;
    BOOL m_bShowCaretAfterPaint = FALSE;
    BOOL m_bFirstPrepare = TRUE;
    BOOL m_bKeyLineSelect = FALSE;
    BOOL m_bParked = FALSE;
    // The view has taken its first scroll position (a split pane's from its neighbours).
    BOOL m_bPlaced = FALSE;
    BOOL m_bInGoToField = FALSE;
    // Set while the view shows a modal box, so that losing the focus does not commit the field.
    BOOL m_bModalBox = FALSE;
    BOOL m_bFindContinues = FALSE;
    BOOL m_bKeypadDecimal = FALSE;
    SHORT m_nEnteredPos = 0;
    int m_nEntryMode = FEM_EDIT;
    CFieldEditor* m_pNumberEditor = nullptr;
    CFieldEditor* m_pOperatorEditor = nullptr;
    CFieldEditor* m_pCommentEditor = nullptr;
    CDC* m_pDC = nullptr;
    CSize m_sizeCaret;
    // selecting with the mouse
    BOOL m_bSelecting = FALSE;
    CPoint m_ptButtonDown;
    CPoint m_ptLastMouse;
    // drag and drop
    CPoint m_ptDragPoint;
    BOOL m_bRightDrag = FALSE;
    CPoint m_ptDragOrigin;
    int m_nDragMoveX = 0;
    int m_nDragMoveY = 0;
    int m_nDragFormat = 0;
    BOOL m_bEdgeArmed = FALSE;
    BOOL m_bEdgeFirstStep = FALSE;
    BOOL m_bDropLinesPending = FALSE;
    BOOL m_bDropTextPending = FALSE;
    // the scroll position SaveScrollPosition keeps
    SHORT m_nSavedLeftColumn = 1;
    SHORT m_nSavedTopLine = 1;
    // printing
    CPoint m_ptPrintMargin;
    CSize m_sizePrintable;
    int m_nPrintFirstColumn = 0;
    int m_nPrintLastColumn = 0;
    int m_nPrintFirstLine = 0;
    int m_nPrintLastLine = 0;
    int m_nPageColumn = 0;
    int m_nPageLine = 0;
    BOOL m_bPreview = FALSE;

    // The close of an abandoned load is posted once, not on every paint.
    BOOL m_bClosePosted = FALSE;
};

// Drawing outside a paint: the view's current device context when it has one, else the
// window's own, prepared and clipped to the sheet area, stored in m_pDC for the holder's life.
class ViewDrawScope {
public:
    explicit ViewDrawScope(CTolvaView* pView);
    ~ViewDrawScope();
    ViewDrawScope(const ViewDrawScope&) = delete;
    ViewDrawScope& operator=(const ViewDrawScope&) = delete;
    CDC* Get() const { return m_pDC; }
    CDC* operator->() const { return m_pDC; }

private:
    CTolvaView* m_pView;
    CDC* m_pDC = nullptr;
    BOOL m_bTaken = FALSE;
    CRect m_rectPaintKept;
};
