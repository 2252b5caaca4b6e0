// The current field of a sheet view and its caret. GoToField is the one routine through which
// the current field changes: it commits the field it leaves (recalculating it, and reporting a
// field that does not evaluate), points the field editor at the new place, repaints what changed
// and sets the caret bar's place. Parking keeps the place while the sheet rebuilds its lines.
#include <view/TolvaView.h>

#include <calculator/Calculator.h>
#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/beep.h>
#include <platform/msgbox.h>
#include <platform/region.h>
#include <shell/MainFrame.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Sets a flag for the length of a scope, so that an exception cannot leave it set.
class HeldFlag {
public:
    explicit HeldFlag(BOOL& b) : m_b(b), m_bOld(b) { m_b = TRUE; }
    ~HeldFlag() { m_b = m_bOld; }
    HeldFlag(const HeldFlag&) = delete;
    HeldFlag& operator=(const HeldFlag&) = delete;

private:
    BOOL& m_b;
    BOOL m_bOld;
};

const CString& FieldText(const CSheetLine* pLine, int nField)
{
    switch (nField) {
    case FIELD_OPERATOR:
        return pLine->m_strOp;
    case FIELD_NUMBER:
        return pLine->m_strNumber;
    default:
        return pLine->m_strComment;
    }
}

BOOL IsFocusView(const CTolvaView* pView)
{
    CTolvaApp* pApp = TolvaApp();
    return pApp && pApp->m_pFocusView == pView;
}

// Gives a line's use back through its column, as every holder of a line does.
void ReleaseThroughColumn(CTolvaDoc* pDoc, CSheetLine* pLine)
{
    if (pDoc && pLine)
        pDoc->ReleaseLine(pLine);
}

// The field a parked or refreshed caret returns to: the comment on a comment line, else the
// field it had, or the column's last shown field when the line no longer shows it.
int ReturnField(CTolvaDoc* pDoc, CSheetLine* pLine, int nField)
{
    if (pLine->IsCommentLine())
        return FIELD_COMMENT;
    if (pLine->IsFieldVisible(nField))
        return nField;
    CSheetColumn* pColumn = pDoc->FindColumn(pLine->m_nColumn);
    return pColumn ? pColumn->m_nLastField : pLine->DefaultField();
}

} // namespace

// ---- the caret's place --------------------------------------------------------------------------

CSheetLine* CTolvaView::CaretLine() const { return m_pEditor ? m_pEditor->m_pLine : nullptr; }
int CTolvaView::CaretField() const { return m_pEditor ? m_pEditor->m_nField : -1; }
int CTolvaView::CaretChar() const { return m_pEditor ? m_pEditor->m_nCaret : 0; }

BOOL CTolvaView::IsFieldInTextEditing() const
{
    CSheetLine* pLine = CaretLine();
    if (m_nEntryMode != FEM_EDIT || !pLine || pLine->m_nOverrides.Has(LINE_CALC_RESULT))
        return FALSE;
    return !(CaretField() == FIELD_NUMBER && (pLine->m_nState & LSF_TOTAL_ENTERED));
}

// ---- GoToField ----------------------------------------------------------------------------------

BOOL CTolvaView::GoToField(CSheetLine* pLine, int nField, int nPos, BOOL bScrollText, BOOL bShowCaret, int nMode)
{
    if (m_bParked)
        return TRUE;
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc)
        return TRUE;
    CFieldEditor* pOld = m_pEditor;
    CSheetLine* pOldLine = pOld ? pOld->m_pLine : nullptr;
    if (!pOld && (!pLine || nField < 0))
        return TRUE; // nothing to keep before the first placement
    HeldFlag inGoTo(m_bInGoToField);
    BOOL bResult = TRUE;
    // The bar leaves its old place before the fields under it are repainted; showing the caret
    // puts it at the new one.
    if (m_bCaretOn)
        HideFieldCaret();
    pDoc->m_nTapeError = 0;
    std::unique_ptr<ViewDrawScope> dc;
    if (m_hWnd)
        dc = std::make_unique<ViewDrawScope>(this);

    if (nMode == FEM_KEEP)
        nMode = m_nEntryMode;
    if (nMode == FEM_DISPLAY)
        m_bCaretDrawn = FALSE;

    const int nOldField = pOld ? pOld->m_nField : -1;
    const int nOldTextWidth = pOld ? pOld->m_nTextWidth : 0;
    const BOOL bOldEdited = pOld && nOldField == FIELD_NUMBER && m_nEntryMode == FEM_EDIT;
    if (pOld) {
        if (!pLine)
            pLine = pOldLine;
        if (nField < 0)
            nField = nOldField;
        if (nPos < 0)
            nPos = pOld->m_nCaret;
        if (!pLine->IsFieldVisible(nField))
            nField = pLine->DefaultField();
        if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
            pLine->RenderReferences();
        nPos = std::clamp(nPos, 0, FieldText(pLine, nField).GetLength());
    }
    nPos = std::max(nPos, 0);
    const BOOL bPlaceChanged = !pOld || pLine != pOldLine || nField != nOldField;
    const BOOL bShowedRefComment = (pLine->m_nState & LSF_SHOWS_REF_COMMENT) != 0;
    // Keep the line through the commit: a recalculation may repaint and rebuild around it.
    ++pLine->m_nUseCount;
    LineRef holdTarget(pLine);

    // Leaving a field commits it.
    BOOL bCommitConsidered = FALSE;
    SHORT nRecalc = -1;
    BOOL bRecalculated = FALSE;
    if (pOld) {
        bCommitConsidered = bPlaceChanged
            || (nMode == FEM_DISPLAY && m_nEntryMode == FEM_EDIT && !pOldLine->m_nOverrides.Has(LINE_CALC_RESULT)
                && !(nOldField == FIELD_NUMBER && (pOldLine->m_nState & LSF_TOTAL_ENTERED)));
        if (bCommitConsidered) {
            BOOL bRecalc = pOld->m_bModified;
            if (!bRecalc && nOldField == FIELD_NUMBER) {
                if (pOldLine->m_nState & LSF_TEXT_CHANGED)
                    bRecalc = TRUE;
                else if (pOldLine->m_nState & LSF_HAS_REFS)
                    pOldLine->EncodeReferences();
            }
            if (bRecalc) {
                pOldLine->m_nState |= LSF_TEXT_CHANGED;
                pDoc->m_recalc.m_bCircularWarned = FALSE;
                pOldLine->MarkDirty();
                nRecalc = pOldLine->Recalculate(nOldField, TRUE, TRUE);
                pOldLine->m_nState &= ~LSF_TEXT_CHANGED;
                pDoc->m_recalc.m_bCircularWarned = FALSE;
                bRecalculated = TRUE;
                // Cleared before any box: a paint during the box must not commit again.
                pOld->SetModified(FALSE);
                if (nRecalc != -1 && GetFocus() == this) {
                    ReportFieldError(pOldLine, nOldField);
                    HideFieldCaret();
                    pOldLine->PaintCaret(nOldField, this, FALSE);
                    bResult = FALSE;
                }
            }
        }
        if (bPlaceChanged || nPos != m_nEnteredPos)
            m_bFindContinues = FALSE;
    }
    m_nEnteredPos = SHORT(nPos);

    // A total line's number field entered from elsewhere shows its total, not its text.
    if (nField == FIELD_NUMBER && pLine->IsResultLine() && bPlaceChanged)
        pLine->m_nState |= LSF_TOTAL_ENTERED;
    if (!pLine->IsResultLine())
        pLine->m_nState &= ~LSF_TOTAL_ENTERED;
    if (pOldLine && pOldLine != pLine)
        pOldLine->m_nState &= ~LSF_TOTAL_ENTERED;

    // The editor holds one use of its line.
    ++pLine->m_nUseCount;
    m_pEditor = GetFieldEditor(nField, pLine);
    if (m_pEditor)
        m_pEditor->m_nCaret = SHORT(nPos);

    ShowFieldFontInFormatBar(pLine, nField);

    // The field left behind shows its display form again.
    if (pOld && !(nField == nOldField && pLine == pOldLine && !bCommitConsidered)) {
        m_nEntryMode = nMode;
        if (nOldField == FIELD_COMMENT) {
            if (!pOldLine->IsCommentLine())
                pOldLine->UpdateDisplay(FIELD_COMMENT, TRUE, TRUE, TRUE);
            pOldLine->RepaintInAllViews();
        } else {
            pOldLine->UpdateDisplay(nOldField, TRUE, TRUE, TRUE);
        }
    }
    m_nEntryMode = nMode;

    // Measure the target field: where the caret stands in it and how wide its text needs it.
    int nCaretX = 0, nNeeded = 0;
    const int nMargin = pDoc->m_nFieldMargin;
    CDC* pDC = dc ? dc->Get() : nullptr;
    const CString& strText = FieldText(pLine, nField);
    if (nField == FIELD_COMMENT) {
        nCaretX = nMargin + 1 + (pDC ? pLine->GetPrefixWidth(pDC, nField, strText, nPos) : 0);
        CRect rc;
        GetViewFieldRect(pLine, nField, rc);
        nNeeded = rc.Width();
    } else {
        CSheetColumn* pColumn = pDoc->GetColumn(pLine->m_nColumn);
        int nTextWidth = pDC ? pLine->GetStringWidth(pDC, nField, strText, strText.GetLength()) : 0;
        nNeeded = std::max<int>(nTextWidth + 2 * nMargin, pColumn ? pColumn->m_nWidth[nField] : 0);
        int nRight = pDC && nPos < strText.GetLength()
            ? pLine->GetStringWidth(pDC, nField, LPCTSTR(strText) + nPos, strText.GetLength() - nPos)
            : 0;
        nCaretX = nNeeded - nMargin - nRight;
    }
    if (m_pEditor) {
        if (pOld)
            m_pEditor->ResetTextScroll();
        m_pEditor->m_nCaretOffset = SHORT(nCaretX);
        m_pEditor->m_nTextWidth = SHORT(nNeeded);
        if (bScrollText)
            m_pEditor->ScrollToCaret(bPlaceChanged);
    }
    {
        CRect rcField;
        GetViewFieldRect(pLine, nField, rcField);
        m_ptField = rcField.TopLeft();
    }

    if (m_hWnd) {
        RepaintCaretMove(pOldLine, nOldField, nOldTextWidth, bOldEdited, pLine, nField);
    }

    // The old line's use goes back through its column.
    if (pOldLine)
        ReleaseThroughColumn(pDoc, pOldLine);

    // The caret bar: the field's font ascent set on the row's baseline.
    if (SharedFontSlot* pSlot = ScreenFontSlot(pLine->GetFieldFont(nField))) {
        int nRowAscent = pSlot->m_nAscent;
        if (CSheetRow* pRow = pDoc->GetRow(pLine->m_nLineNo)) {
            nRowAscent = pRow->m_nAscent;
            pDoc->ReleaseRow(pRow);
        }
        m_ptCaret.y = m_ptField.y + nRowAscent - pSlot->m_nAscent + 1;
        m_ptCaret.x = m_ptField.x + nCaretX - 1;
        m_sizeCaret = CSize(pDoc->m_nCaretWidth, pSlot->m_nAscent + pSlot->m_nDescent - 2);
    }

    // A comment display borrowed from a referenced line goes when the number no longer shows it.
    SHORT nEval = (bRecalculated && pLine == pOldLine && nField == nOldField) ? nRecalc : pLine->EvaluateText();
    if (pLine->m_strComment.IsEmpty() && !pLine->m_strCommentDisplay.IsEmpty()) {
        const BOOL bGood = nEval == -1;
        const BOOL bPlainLiteral = (pLine->m_nState & LSF_LITERAL) && !(pLine->m_nState & LSF_NO_VALUE)
            && !(pLine->m_nState & LSF_SINGLE_NUMBER);
        if (!(bGood && ((pLine->m_nState & LSF_SHOWS_REF_COMMENT) || bPlainLiteral))) {
            pLine->m_strCommentDisplay.Empty();
            pLine->UpdateDisplay(FIELD_COMMENT, TRUE);
            if (bShowedRefComment && !(pLine->m_nState & LSF_SHOWS_REF_COMMENT))
                pLine->PropagateFieldText(FIELD_COMMENT);
        }
    }

    if (IsFocusView(this) && m_hWnd) {
        pLine->PaintCaret(nField, this, !pDoc->HasSelection());
        if (!pDoc->HasSelection() && bShowCaret)
            ShowFieldCaret();
    }

    // The calculator's display follows the caret.
    CTolvaApp* pApp = TolvaApp();
    CCalculator* pCalc = pApp ? pApp->m_pCalculator : nullptr;
    if (pCalc && pCalc->m_hWnd && pCalc->IsWindowVisible() && !pCalc->m_bInDisplayUpdate
        && (bPlaceChanged || (pDoc->m_bModifiedCopy && nField != FIELD_COMMENT))) {
        HideFieldCaret();
        pCalc->DrawDisplay(pLine);
        pDoc->m_bModifiedCopy = FALSE;
    }
    return bResult;
}

void CTolvaView::ReportFieldError(CSheetLine* pLine, int nField)
{
    static const char* const kField[] = {"The operation ", "The number ", "The comment "};
    CString strText;
    strText.Format("%sfield of line %c%-i contains an error.", kField[std::clamp(nField, 0, 2)],
                   char('A' + pLine->m_nColumn - 1), int(pLine->m_nLineNo));
    MessageBeep(0);
    {
        HeldFlag box(m_bModalBox);
        ::MessageBox(GetSafeHwnd(), strText, "iTolva Error", MB_ICONEXCLAMATION);
    }
    // The press that moved the caret starts no selection or drag.
    if (m_hWnd)
        ResetMouseStates();
    m_bSelecting = FALSE;
    m_bRightDrag = FALSE;
}

void CTolvaView::ShowFieldFontInFormatBar(CSheetLine* pLine, int nField)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!IsFocusView(this) || pDoc->HasSelection())
        return;
    SharedFontSlot* pSlot = ScreenFontSlot(pLine->GetFieldFont(nField));
    if (!pSlot)
        return;
    CurrentFontState& cur = pDoc->m_curFont;
    std::strncpy(cur.m_szFace, pSlot->m_logFont.lfFaceName, sizeof cur.m_szFace - 1);
    cur.m_szFace[sizeof cur.m_szFace - 1] = '\0';
    cur.m_nPoints = pSlot->m_nPoints;
    cur.m_nBold = pSlot->m_logFont.lfWeight > 400;
    cur.m_nItalic = pSlot->m_logFont.lfItalic != 0;
    cur.m_nUnderline = pSlot->m_logFont.lfUnderline != 0;
    cur.m_nStrikeOut = pSlot->m_logFont.lfStrikeOut != 0;
    cur.m_nDefaultFont = pLine->m_nFont[nField] == 0;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->ShowFormatFont(cur, FALSE);
}

void CTolvaView::RedrawCaretHeaders(CSheetLine* pOldLine, int nOldField, int nOldTextWidth, BOOL bOldEdited,
                                    CSheetLine* pLine)
{
    CTolvaDoc* pDoc = GetSheet();
    CDC* pDC = m_pDC;
    if (!pDC)
        return;
    // Column headers mark the caret's column and field: the old column's header goes back to
    // plain (with those its edited number or comment line ran under), the target's is marked.
    const int nTarget = pLine->m_nColumn;
    int nFirst = nTarget, nLast = nTarget;
    if (pOldLine) {
        const BOOL bCommentAtTop = pOldLine->IsCommentLine() && pOldLine->m_nLineNo == m_nTopLine && pOldLine != pLine;
        if (pOldLine->m_nColumn != nTarget || bCommentAtTop || bOldEdited) {
            int nOldLast = pOldLine->m_nColumn;
            int xEnd = 0;
            if (bOldEdited && nOldField == FIELD_NUMBER)
                xEnd = GetFieldLeft(pOldLine, FIELD_NUMBER) + nOldTextWidth;
            else if (pOldLine->IsCommentLine()) {
                SHORT nNeeded = 0, nSpan = 0;
                MeasureCommentSpan(pOldLine, nNeeded, nSpan);
                xEnd = GetColumnX(pOldLine->m_nColumn) + nSpan;
            }
            while (nOldLast < SHEET_COLUMNS && GetColumnX(nOldLast + 1) < xEnd)
                ++nOldLast;
            nFirst = std::min<int>(nFirst, pOldLine->m_nColumn);
            nLast = std::max(nLast, nOldLast);
            if (nTarget < pOldLine->m_nColumn || nTarget > nOldLast) {
                // Two runs: draw the old one here, the target's below.
                int a = std::max<int>(pOldLine->m_nColumn, m_nLeftColumn), b = std::min<int>(nOldLast, m_nLastVisibleColumn);
                if (a <= b)
                    DrawColumnHeaders(pDC, a, b, GetColumnX(a));
                nFirst = nLast = nTarget;
            }
        }
    }
    nFirst = std::max<int>(nFirst, m_nLeftColumn);
    nLast = std::min<int>(nLast, m_nLastVisibleColumn);
    if (nFirst <= nLast)
        DrawColumnHeaders(pDC, nFirst, nLast, GetColumnX(nFirst));
    // The line-number band marks the caret's line.
    const int nOldLine = pOldLine ? pOldLine->m_nLineNo : 0;
    if (nOldLine && nOldLine != pLine->m_nLineNo && nOldLine >= m_nTopLine && nOldLine <= m_nLastVisibleLine)
        DrawLineHeaders(pDC, nOldLine, nOldLine, GetLineTop(nOldLine), INT_MAX);
    if (pLine->m_nLineNo >= m_nTopLine && pLine->m_nLineNo <= m_nLastVisibleLine)
        DrawLineHeaders(pDC, pLine->m_nLineNo, pLine->m_nLineNo, GetLineTop(pLine->m_nLineNo), INT_MAX);
    SelectSheetAreaClip(pDC);
    (void)pDoc;
}

void CTolvaView::RepaintCaretMove(CSheetLine* pOldLine, int nOldField, int nOldTextWidth, BOOL bOldEdited,
                                  CSheetLine* pLine, int nField)
{
    CTolvaDoc* pDoc = GetSheet();
    CRect rcClient;
    GetClientRect(&rcClient);
    m_rectPaint = rcClient;
    CDC* pDC = m_pDC;
    if (!pDC)
        return;
    RedrawCaretHeaders(pOldLine, nOldField, nOldTextWidth, bOldEdited, pLine);
    // Rows outside the clip (a paint of a strip elsewhere, a row scrolled away) show no change:
    // their texts are not measured and drawn for nothing.
    CRect rcClipBox;
    pDC->GetClipBox(&rcClipBox);
    auto rowInClip = [&](const CSheetLine* p) {
        const int y = GetLineTop(p->m_nLineNo);
        return y < rcClipBox.bottom && y + pDoc->GetLineHeight(p->m_nLineNo) > rcClipBox.top;
    };
    if (pOldLine && pOldLine->m_nLineNo != pLine->m_nLineNo && pOldLine->m_nLineNo >= m_nTopLine
        && rowInClip(pOldLine)) {
        CRect rc;
        GetViewFieldRect(pOldLine, pOldLine->FirstField(), rc);
        RepaintRowFrom(pOldLine, pOldLine->FirstField(), rc);
    }
    if (!rowInClip(pLine))
        return;
    CSheetLine* pFrom = pLine;
    if (pOldLine && pOldLine->m_nLineNo == pLine->m_nLineNo && pOldLine->m_nColumn < pLine->m_nColumn)
        pFrom = pOldLine;
    CRect rcTarget;
    GetViewFieldRect(pLine, nField, rcTarget);
    CRect rcDevice = rcTarget;
    pDC->LPtoDP(&rcDevice);
    // The field is cut out and put back only where the clip reaches: a caret field scrolled out
    // of the sheet area must not paint over the bands.
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    pDC->LPtoDP(&rcClip);
    rcDevice.IntersectRect(&rcDevice, &rcClip);
    CRgn rgnField;
    rgnField.CreateRectRgnIndirect(&rcDevice);
    pDC->SelectClipRgn(&rgnField, RGN_DIFF);
    CRect rcFrom;
    GetViewFieldRect(pFrom, pFrom == pLine ? nField : pFrom->FirstField(), rcFrom);
    RepaintRowFrom(pFrom, pFrom->FirstField(), rcFrom);
    pDC->SelectClipRgn(&rgnField, RGN_OR);
    pLine->PaintInView(this, GetColumnX(pLine->m_nColumn), rcTarget.top, m_rectPaint.right,
                       pDoc->GetLineHeight(pLine->m_nLineNo), nField);
    (void)nOldField;
}

// ---- entering again, refreshing, committing -----------------------------------------------------

BOOL CTolvaView::ReenterField(int nMode, int nPos)
{
    CTolvaDoc* pDoc = GetSheet();
    CSheetLine* pLine = CaretLine();
    if (nMode == FEM_TOGGLE) {
        BOOL bDisplay = m_nEntryMode == FEM_EDIT && IsFieldInTextEditing() && pDoc && !pDoc->HasSelection();
        nMode = bDisplay ? FEM_DISPLAY : FEM_EDIT;
        if (pLine)
            pLine->m_nState &= ~LSF_TOTAL_ENTERED;
        if (pDoc)
            pDoc->ClearSelection(TRUE);
    } else if (nMode == FEM_DISPLAY && !IsFieldInTextEditing()) {
        ShowFieldCaret();
        return TRUE;
    }
    return GoToField(nullptr, -1, nPos, TRUE, TRUE, nMode);
}

void CTolvaView::RefreshCaretField(BOOL bShowCaret, int nMode)
{
    CSheetLine* pLine = CaretLine();
    CTolvaDoc* pDoc = GetSheet();
    // A paint while the caret is being placed (a scroll to it, the error box) leaves the
    // placing to the move under way.
    if (!pLine || !pDoc || m_bInGoToField)
        return;
    int nField = ReturnField(pDoc, pLine, CaretField());
    if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
        pLine->RenderReferences();
    int nPos = std::min<int>(CaretChar(), FieldText(pLine, nField).GetLength());
    GoToField(pLine, nField, nPos, FALSE, bShowCaret, nMode);
    if (!IsFocusView(this) && nField == FIELD_NUMBER && CaretLine())
        CaretLine()->EncodeReferences();
}

void CTolvaView::SaveCaret()
{
    if (m_bParked || !m_pEditor)
        return;
    // A parked view has no editor for the blink to draw with: the bar goes first.
    HideFieldCaret();
    CSheetLine* pLine = m_pEditor->m_pLine;
    if (pLine) {
        m_nParkColumn = SHORT(pLine->m_nColumn);
        m_nParkLine = SHORT(pLine->m_nLineNo);
    }
    m_nParkPos = m_pEditor->m_nCaret;
    m_nParkField = SHORT(m_pEditor->m_nField);
    m_pEditor->Attach(nullptr);
    m_pEditor = nullptr;
    m_bParked = TRUE;
    if (pLine)
        ReleaseThroughColumn(GetSheet(), pLine);
}

void CTolvaView::RestoreCaret(BOOL bShowCaret)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!m_bParked || !pDoc)
        return;
    LineRef line(pDoc->GetLineAt(m_nParkColumn, m_nParkLine));
    m_bParked = FALSE;
    if (!line)
        return;
    int nField = ReturnField(pDoc, line.get(), m_nParkField);
    if (nField == FIELD_NUMBER && (line->m_nState & LSF_REFS_ENCODED))
        line->RenderReferences();
    int nPos = std::min<int>(m_nParkPos, FieldText(line.get(), nField).GetLength());
    GoToField(line.get(), nField, std::max(nPos, 0), FALSE, bShowCaret, FEM_KEEP);
    if (!IsFocusView(this) && nField == FIELD_NUMBER)
        line->EncodeReferences();
}

void CTolvaView::CommitField()
{
    CTolvaDoc* pDoc = GetSheet();
    CSheetLine* pLine = CaretLine();
    // A parked view has nothing to commit.
    if (!pDoc || !pLine)
        return;
    const int nField = CaretField();
    std::unique_ptr<ViewDrawScope> dc;
    if (m_hWnd)
        dc = std::make_unique<ViewDrawScope>(this);
    if (dc) {
        pLine->PaintCaret(nField, this, pDoc->HasSelection());
        pLine->DrawFieldFrame(this, nField, pDoc->m_bGridLines);
        CSheetColumn* pColumn = pDoc->GetColumn(pLine->m_nColumn);
        RepaintOverflow(pLine, nField, pColumn ? pColumn->m_nWidth[nField] : 0, m_pEditor->m_nTextWidth);
    }
    if (CTolvaApp* pApp = TolvaApp())
        if (pApp->m_pFocusView == this)
            pApp->m_pFocusView = nullptr;
    if (dc) {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_rectPaint = rcClient;
        RepaintColumnHeaders();
        RepaintLineHeaders();
    }
    if (m_pEditor->m_bModified) {
        // A commit like any other: a circle this edit closes is warned of once, whatever an
        // earlier recalculation left in the warned flag, and its dependents are read afresh.
        pDoc->m_recalc.m_bCircularWarned = FALSE;
        pLine->MarkDirty();
        pLine->Recalculate(nField, TRUE, TRUE);
        pDoc->m_recalc.m_bCircularWarned = FALSE;
        pLine->UpdateDisplay(nField, TRUE);
        m_pEditor->SetModified(FALSE);
    } else if (dc) {
        CRect rc;
        GetViewFieldRect(pLine, nField, rc);
        pLine->PaintInView(this, GetColumnX(pLine->m_nColumn), rc.top, m_rectPaint.right,
                           pDoc->GetLineHeight(pLine->m_nLineNo), nField);
    }
    if (nField == FIELD_NUMBER && !(pLine->m_nState & LSF_REFS_ENCODED))
        pLine->EncodeReferences();
}

void CTolvaView::RepaintOverflow(CSheetLine* pLine, int nField, int nWidth, int nEarlierWidth)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pLine || !m_hWnd)
        return;
    if (pLine->IsCommentLine()) {
        SHORT nNeeded = 0, nSpan = 0;
        MeasureCommentSpan(pLine, nNeeded, nSpan);
        nWidth = nSpan;
    }
    CSheetLine* pAt = pLine;
    LineRef hold;
    int nAt = nField;
    while (nWidth < nEarlierWidth) {
        CSheetLine* pNext = pAt;
        int nNext = pAt->NextField(this, pNext, nAt);
        if (nNext < 0)
            break;
        // Every step hands out a use, also a step within the same line: the walk keeps only
        // the latest.
        hold.Reset(pNext);
        pAt = pNext;
        nAt = nNext;
        CRect rc;
        GetViewFieldRect(pAt, nAt, rc);
        ViewDrawScope dc(this);
        pAt->PaintInView(this, GetColumnX(pAt->m_nColumn), rc.top, m_rectPaint.right,
                         pDoc->GetLineHeight(pAt->m_nLineNo), nAt);
        nWidth += GetFieldExtent(pAt, nAt, FALSE);
    }
}

void CTolvaView::RepaintRowFrom(CSheetLine* pLine, int nField, const CRect& rect)
{
    CTolvaDoc* pDoc = GetSheet();
    if (!pDoc || !pLine || !m_hWnd)
        return;
    ViewDrawScope dc(this);
    CRect rcDevice = rect;
    dc->LPtoDP(&rcDevice);
    CRect rcArea;
    GetClientRect(&rcArea);
    if (rcDevice.left >= rcArea.right || rcDevice.top >= rcArea.bottom)
        return;
    (void)nField;
    const int nLine = pLine->m_nLineNo;
    const int y = GetLineTop(nLine);
    const int nHeight = pDoc->GetLineHeight(nLine);
    // Every line of the row from the given one rightwards, each whole.
    for (int c = std::max<int>(pLine->m_nColumn, m_nLeftColumn); c <= SHEET_COLUMNS; ++c) {
        int x = GetColumnX(c);
        if (x >= m_nAreaWidth + m_nScrollX)
            break;
        CSheetColumn* pColumn = pDoc->FindColumn(c);
        CSheetLine* p = pColumn ? pColumn->FindAtOrAfter(nLine) : nullptr;
        if (!p || p->m_nLineNo != nLine)
            continue;
        p->PaintInView(this, x, y, m_rectPaint.right, nHeight, FIELD_ALL);
    }
}

// ---- focus --------------------------------------------------------------------------------------

void CTolvaView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    try {
        CTolvaApp* pApp = TolvaApp();
        CTolvaDoc* pDoc = GetSheet();
        if (!pApp || !pDoc)
            return;
        // Coming to a selection, the Format bar shows the selection's font.
        const BOOL bWasFocusView = pApp->m_pFocusView == this;
        pApp->m_pFocusView = this;
        pApp->m_pActiveView = this;
        if (CMainFrame* pFrame = MainFrame()) {
            pFrame->UpdateCurrencyButton();
            if (!bWasFocusView && pDoc->HasSelection())
                pFrame->ShowFormatFont(pDoc->m_curFont, FALSE);
        }
        CCalculator* pCalc = pApp->m_pCalculator;
        if (pCalc && pCalc->m_hWnd && pCalc->IsWindowVisible() && pOldWnd != pCalc) {
            pCalc->DrawCaptionBar(nullptr);
            if (CSheetLine* pLine = CaretLine())
                pCalc->DrawDisplay(pLine);
            HideFieldCaret();
        }
        if (!m_pEditor || m_bInGoToField)
            return;
        CSheetLine* pLine = CaretLine();
        const int nField = CaretField();
        CSheetLine* pAnchor = pDoc->HasSelection()
            ? pDoc->GetLineAt(HIWORD(pDoc->m_selAnchor), LOWORD(pDoc->m_selAnchor))
            : nullptr;
        if (!pDoc->HasSelection() || (pAnchor == pLine && pDoc->m_nSelAnchorField == nField)) {
            if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
                pLine->RenderReferences();
            GoToField(pLine, nField, std::min<int>(CaretChar(), FieldText(pLine, nField).GetLength()), FALSE, TRUE,
                      FEM_KEEP);
        } else if (pAnchor) {
            GoToField(pAnchor, pDoc->m_nSelAnchorField, pDoc->m_nSelAnchorChar, FALSE, FALSE, FEM_KEEP);
        }
        if (pAnchor)
            pDoc->ReleaseLine(pAnchor);
    } catch (const CMemoryException&) {
    }
}

void CTolvaView::OnKillFocus(CWnd* pNewWnd)
{
    try {
        if (pNewWnd == this)
            return;
        CTolvaApp* pApp = TolvaApp();
        CTolvaDoc* pDoc = GetSheet();
        if (!m_pEditor || m_bInGoToField) {
            if (pApp)
                pApp->m_pFocusView = nullptr;
        } else {
            HideFieldCaret();
            CMainFrame* pFrame = MainFrame();
            CCalculator* pCalc = pApp ? pApp->m_pCalculator : nullptr;
            BOOL bToCalculator = pCalc && pNewWnd && (pNewWnd == pCalc || pCalc->IsChild(pNewWnd));
            BOOL bKeep = m_bModalBox || (pFrame && pFrame->m_bClosing) || bToCalculator
                || (pFrame && pFrame->IsFormatOrModeControl(pNewWnd));
            if (bKeep) {
                if (CSheetLine* pLine = CaretLine())
                    pLine->PaintCaret(CaretField(), this, pDoc && !pDoc->HasSelection());
            } else {
                CommitField();
            }
        }
        m_bOnFieldBorder = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
    } catch (const CMemoryException&) {
    }
    CView::OnKillFocus(pNewWnd);
}
