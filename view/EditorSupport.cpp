/*
 * Answers the questions the field editors ask about characters, input modes and selections, and
 * carries out the caret, selection and recalculation steps they share. Nothing is stored here: the
 * selection is read from the document, the caret from the view, the text and caret index from the
 * editor, and the modes from the application and main frame. Lines and columns travel as one
 * packed position, compared whole or split into its two words. A changed field is committed before
 * a line-wise selection leaves it, and caret moves end in the view's GoToField.
 */
#include <view/EditorSupport.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>
#include <view/TolvaView.h>

#include <platform/beep.h>
#include <platform/msgbox.h>
#include <resources/resource.h>

#include <algorithm>

namespace editors {

namespace {

BOOL InClass(int nClass, char ch)
{
    // The zero character belongs to no class, and is turned away before a class string is searched
    // for it.
    if (ch == 0)
        return FALSE;
    if (CTolvaApp* pApp = TolvaApp())
        return pApp->m_charClasses[nClass].Find(ch) >= 0;
    // Without the application the string table still holds the classes.
    CString s;
    // The class strings have consecutive resource ids in class order, so class 2 is read from
    // IDS_CHAR_CLASS_FIRST + 2.
    s.LoadString(IDS_CHAR_CLASS_FIRST + UINT(nClass));
    return s.Find(ch) >= 0;
}

BOOL ColumnShows(const CSheetLine* pLine, int nField)
{
    // A column that FindColumn does not return uses the document's default display order, and an
    // order outside the table falls back to entry 0.
    const CSheetColumn* pColumn = pLine->m_pDoc->FindColumn(pLine->m_nColumn);
    int nOrder = pColumn ? pColumn->m_nDisplayOrder : pLine->m_pDoc->m_nDefaultDisplayOrder;
    if (nOrder < 0 || nOrder >= FIELD_DISPLAY_ORDERS)
        nOrder = 0;
    const FieldOrderInfo& info = g_fieldDisplayOrders[nOrder];
    // The shown fields form a chain: first starts it, next[f] leads on and a negative value ends
    // it. The count stops the walk after FIELD_COUNT steps even if the chain loops.
    for (int f = info.first, n = 0; f >= 0 && n < FIELD_COUNT; f = info.next[f], ++n)
        if (f == nField)
            return TRUE;
    return FALSE;
}

// Null when the editor has no line, so a non-null result also tells callers that m_pLine can be
// followed.
CTolvaDoc* SheetOf(const CFieldEditor* pEditor) { return pEditor->m_pLine ? pEditor->m_pLine->m_pDoc : nullptr; }

} // namespace

BOOL IsTypeable(char ch) { return InClass(CHARCLASS_TYPEABLE, ch); }
BOOL IsNumberChar(char ch) { return InClass(CHARCLASS_NUMBER, ch); }
BOOL IsOperatorChar(char ch) { return InClass(CHARCLASS_OPERATOR, ch); }
BOOL IsWordChar(char ch) { return InClass(CHARCLASS_WORD, ch); }

BOOL CalculatorInput(const CSheetLine* pLine)
{
    CTolvaApp* pApp = TolvaApp();
    if (!pApp || pApp->m_bCalculatorInput != INPUT_MODE_CALCULATOR || !pLine)
        return FALSE;
    return ColumnShows(pLine, FIELD_OPERATOR);
}

BOOL Overwrite()
{
    CMainFrame* pFrame = MainFrame();
    return pFrame && pFrame->m_bOverwrite;
}

BOOL Active(const CFieldEditor* pEditor)
{
    const CTolvaView* pView = pEditor->m_pView;
    // The last test turns away an editor that still has its line and text but is no longer the one
    // the view uses.
    return pView && pEditor->m_pLine && pEditor->m_pText && !pView->m_bParked && pView->m_pEditor == pEditor;
}

BOOL IsEmptyLine(const CSheetLine* pLine)
{
    // Blankness of the number is read from the state flag; the number's text is not looked at.
    return pLine->m_nOp == LINEOP_NONE && pLine->m_strOp.IsEmpty() && pLine->m_strComment.IsEmpty() &&
           (pLine->m_nState & LSF_NUMBER_BLANK);
}

CString EditText(const CSheetLine* pLine, int nField)
{
    switch (nField) {
    case FIELD_OPERATOR: return pLine->m_strOp;
    case FIELD_NUMBER: return pLine->RenderedNumberText();
    case FIELD_COMMENT: return pLine->m_strComment;
    default: return CString();
    }
}

int FieldRank(const CSheetLine* pLine, int nField)
{
    // On a comment line every field ranks 0, whatever the column's display order is.
    if (pLine->IsCommentLine())
        return 0;
    const CSheetColumn* pColumn = pLine->m_pDoc->FindColumn(pLine->m_nColumn);
    int nOrder = pColumn ? pColumn->m_nDisplayOrder : pLine->m_pDoc->m_nDefaultDisplayOrder;
    if (nOrder < 0 || nOrder >= FIELD_DISPLAY_ORDERS)
        nOrder = 0;
    const FieldOrderInfo& info = g_fieldDisplayOrders[nOrder];
    int n = 0;
    for (int f = info.first; f >= 0 && n < FIELD_COUNT; f = info.next[f], ++n)
        if (f == nField)
            return n;
    // A field missing from the chain ranks behind the shown ones: with two fields shown they rank
    // 0 and 1, and a hidden one gets 2.
    return n;
}

BOOL BlockSelection(const CFieldEditor* pEditor)
{
    const CTolvaDoc* pDoc = SheetOf(pEditor);
    if (!pDoc || !pDoc->HasSelection() || pDoc->IsSelectionInOneField())
        return FALSE;
    const CSheetLine* pLine = pEditor->m_pLine;
    return pLine->m_nLineNo >= pDoc->m_nSelFirstLine && pLine->m_nLineNo <= pDoc->m_nSelLastLine &&
           pLine->m_nColumn >= pDoc->m_nSelFirstColumn && pLine->m_nColumn <= pDoc->m_nSelLastColumn;
}

BOOL RangeOrCaretInField(const CFieldEditor* pEditor)
{
    const CTolvaDoc* pDoc = SheetOf(pEditor);
    // With the selection known to lie in one field, comparing the anchor's line and field is
    // enough; the end need not be checked.
    return pDoc && pDoc->IsSelectionInOneField() && pDoc->m_selAnchor == pEditor->m_pLine->LinePos() &&
           pDoc->m_nSelAnchorField == pEditor->m_nField;
}

BOOL RangeInField(const CFieldEditor* pEditor)
{
    const CTolvaDoc* pDoc = SheetOf(pEditor);
    return RangeOrCaretInField(pEditor) && pDoc->m_nSelFirstChar != pDoc->m_nSelLastChar;
}

CString SelectedText(const CFieldEditor* pEditor)
{
    const CTolvaDoc* pDoc = SheetOf(pEditor);
    if (!RangeInField(pEditor) || !pEditor->m_pText)
        return CString();
    const CString& s = *pEditor->m_pText;
    // The range is cut to the present text: 3 to 9 in a text of 5 characters gives the last two,
    // and 7 to 9 gives an empty string.
    const int nFirst = std::clamp<int>(pDoc->m_nSelFirstChar, 0, s.GetLength());
    const int nLast = std::clamp<int>(pDoc->m_nSelLastChar, nFirst, s.GetLength());
    return s.Mid(nFirst, nLast - nFirst);
}

BOOL ThisLineSelectedWhole(const CFieldEditor* pEditor)
{
    const CTolvaDoc* pDoc = SheetOf(pEditor);
    const DWORD nPos = pEditor->m_pLine->LinePos();
    // An end character of -1 marks a whole-line selection. The editor must have a line when this
    // is called.
    return pDoc && pDoc->m_selAnchor == nPos && pDoc->m_selEnd == nPos && pDoc->m_nSelEndChar == -1;
}

BOOL RefuseCaretOutsideText(const CFieldEditor* pEditor)
{
    if (!pEditor->InTextEditing() || BlockSelection(pEditor) || RangeInField(pEditor))
        return FALSE; // the edit replaces a selection or the whole text, not at the caret
    // A caret index equal to the length is accepted, because it stands behind the last character,
    // where typing appends.
    if (pEditor->m_pText && pEditor->m_nCaret >= 0 && pEditor->m_nCaret <= pEditor->m_pText->GetLength())
        return FALSE;
    MessageBeep(0);
    return TRUE;
}

BOOL Overflows(const CFieldEditor* pEditor)
{
    const CSheetLine* pLine = pEditor->m_pLine;
    const int nField = pEditor->m_nField;
    if (nField < 0 || nField >= FIELD_COUNT)
        return FALSE;
    const CSheetColumn* pColumn = pLine->m_pDoc->FindColumn(pLine->m_nColumn);
    const int nWidth = pColumn ? pColumn->m_nWidth[nField] : pLine->m_pDoc->m_nDefaultWidth[nField];
    // A text exactly as wide as the field still fits.
    return pEditor->m_nTextWidth > nWidth;
}

BOOL GoTo(CTolvaView* pView, CSheetLine* pLine, int nField, int nPos, BOOL bScrollText, BOOL bShowCaret, int nMode)
{
    return pView->GoToField(pLine, nField, nPos, bScrollText, bShowCaret, nMode);
}

void CommitIfModified(CFieldEditor* pEditor)
{
    if (!pEditor->m_bModified || !pEditor->m_pLine)
        return;
    CSheetLine* pLine = pEditor->m_pLine;
    // The flag is up only while the line recalculates and is lowered before the field is redrawn.
    // Clearing the modified state last makes a second call do nothing until the next edit.
    pLine->m_nState |= LSF_TEXT_CHANGED;
    pLine->MarkDirty();
    pLine->Recalculate(pEditor->m_nField, TRUE, TRUE);
    pLine->m_nState &= ~LSF_TEXT_CHANGED;
    pLine->UpdateDisplay(pEditor->m_nField, TRUE);
    pEditor->SetModified(FALSE);
}

void MoveCaretByLine(CFieldEditor* pEditor, BOOL bUp)
{
    CTolvaView* pView = pEditor->m_pView;
    CSheetLine* pLine = pEditor->m_pLine;
    CTolvaDoc* pDoc = pLine->m_pDoc;
    // The selection goes even when the caret cannot move, since this comes before the test for the
    // first and last line.
    pDoc->ClearSelection(TRUE);
    if ((bUp && pLine->m_nLineNo <= 1) || (!bUp && pLine->m_nLineNo >= SHEET_LINES)) {
        MessageBeep(0xFFFFFFFF);
        pView->RefreshCaretField(TRUE, FEM_KEEP);
        return;
    }
    // The caret's x, held inside the field for a line whose field has its column's width; the
    // y just outside the caret's row.
    CRect rect;
    pView->GetViewFieldRect(pLine, pEditor->m_nField, rect);
    int x = pView->m_ptCaret.x;
    if (!pLine->IsCommentLine()) {
        const CSheetColumn* pColumn = pDoc->FindColumn(pLine->m_nColumn);
        const int nField = std::clamp(pEditor->m_nField, 0, FIELD_COUNT - 1);
        const int nWidth = pColumn ? pColumn->m_nWidth[nField] : pDoc->m_nDefaultWidth[nField];
        // With a field starting at x 100 and 80 wide, a caret at 250 is tested at 178, so the hit
        // stays within this field's width.
        x = std::min(x, pView->m_ptField.x + nWidth - 2);
    }
    // For a row at y 40 with height 16, Up tests y 39 and Down tests y 57.
    const int y = bUp ? pView->m_ptField.y - 1 : pView->m_ptField.y + pDoc->GetLineHeight(pLine->m_nLineNo) + 1;
    CSheetLine* pHit = nullptr;
    int nField = 0, nPos = 0;
    // The caret and the field are kept in sheet-area units; hit testing takes client points.
    if (!pView->HitTestField(pView->SheetToClient(CPoint(x, y)), pHit, nField, nPos) || !pHit) {
        LineRef hit(pHit);
        pView->RefreshCaretField(TRUE, FEM_KEEP);
        return;
    }
    // The hit line is held in a LineRef until the caret has moved; the failing path above wraps it
    // as well.
    LineRef hit(pHit);
    GoTo(pView, pHit, nField, nPos, TRUE, TRUE, FEM_KEEP);
}

void ExtendSelectionByLine(CFieldEditor* pEditor, BOOL bUp)
{
    CTolvaView* pView = pEditor->m_pView;
    CSheetLine* pLine = pEditor->m_pLine;
    CTolvaDoc* pDoc = pLine->m_pDoc;
    const DWORD nEnd = pDoc->HasSelection() ? pDoc->m_selEnd : pLine->LinePos();
    const int nEndLine = LOWORD(nEnd);
    if ((bUp && nEndLine <= 1) || (!bUp && nEndLine >= SHEET_LINES)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (!pDoc->HasSelection())
        pDoc->SetSelectionAnchor(pLine, pEditor->m_nField, pEditor->m_nCaret);
    CSheetColumn* pColumn = pDoc->GetColumn(HIWORD(nEnd));
    LineRef target(pColumn ? pColumn->GetLine(nEndLine + (bUp ? -1 : 1)) : nullptr);
    if (!target)
        return;
    // The target line may not show the caret's field; its first field then takes the selection's
    // end.
    const int nField = target->IsFieldVisible(pEditor->m_nField) ? pEditor->m_nField : target->FirstField();
    CommitIfModified(pEditor);
    pDoc->ExtendSelection(target.get(), nField, 0, TRUE, pView);
    // An end that has come back to the anchor's line, field and character selects nothing, so the
    // selection is dropped and the caret is placed on the target line.
    const BOOL bNothingLeft = pDoc->m_selAnchor == pDoc->m_selEnd && pDoc->m_nSelAnchorField == pDoc->m_nSelEndField &&
                              pDoc->m_nSelAnchorChar == pDoc->m_nSelEndChar;
    if (bNothingLeft) {
        pDoc->ClearSelection(TRUE);
        GoTo(pView, target.get(), nField, 0, TRUE, TRUE, FEM_KEEP);
    }
}

void ShowResultBox(CTolvaView* pView)
{
    // The destructor puts back the earlier value instead of FALSE, so a box opened while another
    // is up leaves the view still marked as modal.
    struct ModalBox {
        CTolvaView* pView;
        BOOL bWas;
        ~ModalBox()
        {
            if (pView)
                pView->m_bModalBox = bWas;
        }
    } guard{pView, pView ? pView->m_bModalBox : FALSE};
    if (pView)
        pView->m_bModalBox = TRUE;
    AfxMessageBox(IDP_CALC_RESULT_READONLY, MB_ICONINFORMATION);
}

void ReparseOperator(CSheetLine* pLine, WORD nOpBefore, BOOL bWasTotal)
{
    if (pLine->m_nState & LSF_REFS_ENCODED)
        pLine->RenderReferences();
    // Copied before parsing, so that the undo record gets the number text as it was before the
    // line became a total.
    const CString strNumberBefore = pLine->m_strNumber;
    pLine->ParseOperator(FALSE);
    pLine->m_strOpDisplay = pLine->m_strOp;
    if (pLine->IsResultLine() && !bWasTotal)
        if (CArchive* ar = pLine->m_pDoc->UndoArchive())
            *ar << strNumberBefore;
    // nOpBefore must be taken before the operator text is edited and parsed. An unchanged or
    // invalid operator causes no recalculation.
    if (pLine->m_nOp != nOpBefore && pLine->m_nOp != LINEOP_INVALID)
        pLine->Recalculate(FIELD_OPERATOR, TRUE, TRUE);
}

} // namespace editors
