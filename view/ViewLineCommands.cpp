// Delete Line, Insert Line After and Insert Line Before: whole lines of the caret's column (or
// of a selected block) go or come, each command one undo record.
#include <view/TolvaView.h>

#include <calculator/Calculator.h>
#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <document/UndoLog.h>
#include <lines/SheetLine.h>
#include <platform/beep.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

namespace {

BOOL CalculatorHasFocus()
{
    CTolvaApp* pApp = TolvaApp();
    CCalculator* pCalc = pApp ? pApp->m_pCalculator : nullptr;
    CWnd* pFocus = CWnd::GetFocus();
    return pCalc && pCalc->m_hWnd && pFocus && (pFocus == pCalc || pCalc->IsChild(pFocus));
}

} // namespace

void CTolvaView::OnEditDeleteLine()
{
    CTolvaDoc* pDoc = GetSheet();
    if (CalculatorHasFocus() || !pDoc || !CaretLine())
        return;
    HideFieldCaret();
    if (SelectionBeyondOneField()) {
        pDoc->BeginUndoRecord(UNDO_DELETE_SELECTED_LINES);
        pDoc->WriteUndoSelection();
        pDoc->EraseSelection(nullptr, TRUE, TRUE, FALSE);
        pDoc->WriteUndoCaret();
    } else {
        pDoc->BeginUndoRecord(UNDO_DELETE_CURRENT_LINE);
        pDoc->WriteUndoCaret();
        // The caret's line goes: the erase parks the caret and puts it back on the line that
        // moves up into its place.
        pDoc->EraseSelection(CaretLine(), TRUE, TRUE, FALSE);
    }
    pDoc->EndUndoRecord();
    if (CSheetLine* pLine = CaretLine())
        if (pLine->IsFieldVisible(FIELD_NUMBER))
            pDoc->RecalculateTape(pLine);
    HideFieldCaret();
    RefreshCaretField(TRUE, FEM_KEEP);
}

void CTolvaView::OnLineInsertAfter() { InsertLineAtCaret(FALSE); }

void CTolvaView::OnLineInsertBefore() { InsertLineAtCaret(TRUE); }

void CTolvaView::InsertLineAtCaret(BOOL bBefore)
{
    CTolvaDoc* pDoc = GetSheet();
    CSheetLine* pCaret = CaretLine();
    if (CalculatorHasFocus() || !pDoc || !pCaret)
        return;

    // On a comment line whose text runs over later columns, the line goes into the column under
    // the caret.
    int nColumn = pCaret->m_nColumn;
    if (pCaret->IsCommentLine() && m_pEditor && m_pEditor->m_nCaretOffset > 0) {
        int nSum = ColumnWidth(nColumn);
        while (nSum < m_pEditor->m_nCaretOffset && nColumn < SHEET_COLUMNS)
            nSum += ColumnWidth(++nColumn);
    }
    const int nLineNo = pCaret->m_nLineNo;
    const int xCaret = m_ptCaret.x + 1;
    CSheetColumn* pColumn = pDoc->GetColumn(nColumn);

    pDoc->BeginUndoRecord(bBefore ? UNDO_INSERT_LINE_BEFORE : UNDO_LINE_CHANGE);
    pDoc->WriteUndoCaret();
    HideFieldCaret();
    LineRef added;
    {
        // Before a line: after the line one number above it, so that the new line takes the
        // target's number and the target moves down below it.
        LineRef after;
        if (!bBefore)
            after.Reset(pDoc->GetLineAt(nColumn, nLineNo));
        else if (nLineNo > 1)
            after.Reset(pDoc->GetLineAt(nColumn, nLineNo - 1));
        added.Reset(pColumn->InsertLine(after.get(), "", FALSE, TRUE));
    }
    if (!added) {
        // Line 9999 is in use: nothing changed, and the log keeps no step for it.
        pDoc->CancelUndoRecord();
        MessageBeep(UINT(-1));
        ShowFieldCaret();
        return;
    }
    if (CSheetLine* pBelow = pColumn->FindAtOrAfter(added->m_nLineNo + 1))
        if (pBelow->m_nLineNo == added->m_nLineNo + 1)
            pDoc->RecalculateTape(pBelow);

    // The caret goes onto the new line at its own x, as an up or down move would put it; the
    // record's second caret then names the new line, which is what its undo erases.
    CSheetLine* pHit = nullptr;
    int nField = 0, nPos = 0;
    CPoint pt = SheetToClient(CPoint(xCaret, GetLineTop(added->m_nLineNo) + 1));
    if (HitTestField(pt, pHit, nField, nPos) && pHit == added.get())
        GoToField(pHit, nField, nPos, TRUE, TRUE, FEM_KEEP);
    else
        GoToField(added.get(), added->DefaultField(), 0, TRUE, TRUE, FEM_KEEP);
    if (pHit)
        pDoc->ReleaseLine(pHit);
    if (CaretLine() != added.get())
        GoToField(added.get(), added->DefaultField(), 0, TRUE, TRUE, FEM_KEEP);

    pDoc->WriteUndoCaret();
    if (CArchive* pAr = pDoc->UndoArchive())
        *pAr << added->m_strOp << added->m_strNumber;
    pDoc->EndUndoRecord();
}
