// The field editors: what the shared keys and control characters do, the operator that closes
// a calculation (EnterOperator), deleting characters, moving between fields and scrolling the
// caret into view. What each editor does with a typeable character is in FieldEditorChars.cpp.
#include <view/FieldEditor.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/LineText.h>
#include <lines/SheetLine.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>
#include <view/EditorSupport.h>
#include <view/TolvaView.h>
#include <view/ViewFieldWalk.h>

#include <platform/beep.h>
#include <platform/keys.h>
#include <platform/message.h>

#include <algorithm>

// ---- the view's editors ------------------------------------------------------------------------------

CFieldEditor* CTolvaView::GetFieldEditor(int nField, CSheetLine* pLine)
{
    // The slot is the view's own member pointer, so an editor created below is stored there and
    // used again by later calls. A field other than these three has no slot and gives nullptr.
    CFieldEditor** ppEditor = nField == FIELD_OPERATOR ? &m_pOperatorEditor
                              : nField == FIELD_NUMBER ? &m_pNumberEditor
                              : nField == FIELD_COMMENT ? &m_pCommentEditor
                                                        : nullptr;
    if (!ppEditor)
        return nullptr;
    if (!*ppEditor) {
        if (nField == FIELD_OPERATOR)
            *ppEditor = new COperatorEditor(this);
        else if (nField == FIELD_NUMBER)
            *ppEditor = new CNumberEditor(this);
        else
            *ppEditor = new CCommentEditor(this);
    }
    (*ppEditor)->Attach(pLine);
    // The editor is pointed at pLine on each call, not just when it is created. Its caret position
    // and modified flag are left as they were.
    return *ppEditor;
}

// ---- the base editor -----------------------------------------------------------------------------------

CFieldEditor::CFieldEditor(CTolvaView* pView, int nField) : m_pView(pView), m_nField(nField) {}

// m_pText points at the string inside the line, so a change made through it changes the line at
// once. Attach adds no use to the line, which is why methods that edit or recalculate take a hold
// of their own.
void CFieldEditor::Attach(CSheetLine* pLine)
{
    m_pLine = pLine;
    m_pText = nullptr;
    if (!pLine)
        return;
    switch (m_nField) {
    case FIELD_OPERATOR: m_pText = &pLine->m_strOp; break;
    case FIELD_NUMBER: m_pText = &pLine->m_strNumber; break;
    case FIELD_COMMENT: m_pText = &pLine->m_strComment; break;
    default: break;
    }
}

CTolvaDoc* CFieldEditor::Sheet() const { return m_pLine ? m_pLine->m_pDoc : nullptr; }

// The view must be in edit mode with this very editor as its current one. A line with the
// LINE_CALC_RESULT override, or a number marked LSF_TOTAL_ENTERED, counts as display form even
// then.
BOOL CFieldEditor::InTextEditing() const
{
    if (!m_pView || !m_pLine || m_pView->m_pEditor != this || m_pView->m_nEntryMode != FEM_EDIT)
        return FALSE;
    if (m_pLine->m_nOverrides.Has(LINE_CALC_RESULT))
        return FALSE;
    return !(m_nField == FIELD_NUMBER && (m_pLine->m_nState & LSF_TOTAL_ENTERED));
}

void CFieldEditor::SetModified(BOOL bModified) { m_bModified = bModified; }

// For the number field the modified state is kept twice, in the editor and as LSF_TEXT_CHANGED on
// the line, and the two are changed together here. Clearing it does not bring back the tokens
// dropped when it was set.
void CNumberEditor::SetModified(BOOL bModified)
{
    m_bModified = bModified;
    if (!m_pLine)
        return;
    if (bModified) {
        m_pLine->m_nState |= LSF_TEXT_CHANGED;
        // The text as edited is the number text now: a saved token form would bring the old
        // text back at the next encoding.
        m_pLine->m_strTokens.Empty();
    } else {
        m_pLine->m_nState &= ~LSF_TEXT_CHANGED;
    }
}

void CFieldEditor::HideCaret()
{
    if (m_pView)
        m_pView->HideFieldCaret();
}

// m_bCtrlDown is what the last OnKeyDown stored; the keyboard is not asked here. The result can be
// two characters long, so callers advance the caret by its length and not by one.
CString CFieldEditor::OperatorText(char ch) const
{
    if (ch == '/' && m_bCtrlDown)
        return CString("//");
    return CString(ch);
}

void CFieldEditor::OnChar(UINT, UINT, UINT) {}

// FALSE means that the caller must type the character itself. TRUE is also the answer for a
// character that does nothing. The line is used without a null test, so callers check
// editors::Active first.
BOOL CFieldEditor::HandleControlChar(UINT nChar, UINT nFlags)
{
    if (editors::IsTypeable(char(nChar)) && nChar >= ' ')
        return FALSE;
    if (nChar == 8) {
        DeleteChars(8);
    } else if (nChar == 13 || nChar == 10) {
        // Keypad Enter is the extended Enter key; Ctrl+Enter makes a line feed.
        const BOOL bKeypadEnter = nChar == 13 && (nFlags & KF_EXTENDED);
        const BOOL bCtrlEnter = nChar == 10 && !(nFlags & KF_EXTENDED);
        // Keypad Enter and Ctrl+Enter close the calculation just in the number field in calculator
        // input mode. Elsewhere they fall through to the plain Enter handling, which switches
        // between display and text editing.
        if (m_nField == FIELD_NUMBER && editors::CalculatorInput(m_pLine) && (bKeypadEnter || bCtrlEnter)) {
            EnterOperator('=');
        } else if (m_pLine->m_nOverrides.Has(LINE_CALC_RESULT)) {
            MessageBeep(0);
        } else {
            HideCaret();
            if (m_nField == FIELD_NUMBER && (m_pLine->m_nState & LSF_REFS_ENCODED))
                m_pLine->RenderReferences();
            m_pView->ReenterField(FEM_TOGGLE, m_nCaret);
        }
    }
    // Every other control character is ignored.
    return TRUE;
}

// ---- EnterOperator ---------------------------------------------------------------------------------------

void CFieldEditor::EnterOperator(char ch)
{
    // The run around the caret's line is found first, then a line is added after its end unless it
    // already ends in a result, then the caret's line is recalculated and the caret moved. The
    // local pLine is used throughout because moving the caret can point the editor at another
    // line.
    if (!editors::Active(this))
        return;
    CTolvaDoc* pDoc = Sheet();
    CSheetLine* pLine = m_pLine;
    // The run of the calculation: up over adjacent lines with an operator or a comment to the
    // line that starts it, down over lines with an operator (or only a comment) to its end.
    if (editors::IsEmptyLine(pLine))
        return;
    CSheetLine* pEnd = pLine;
    for (CSheetLine* q = pLine->m_pNextInColumn; q && q->m_nLineNo == pEnd->m_nLineNo + 1; q = q->m_pNextInColumn) {
        const BOOL bOnlyComment = !q->m_strComment.IsEmpty() && (q->m_nState & LSF_NUMBER_BLANK);
        // A line with a number but no operator starts another calculation, so the run stops before
        // it.
        if (q->m_nOp == LINEOP_NONE && q->m_strOp.IsEmpty() && !bOnlyComment)
            break;
        pEnd = q;
    }
    CSheetLine* pStart = pLine;
    for (CSheetLine* p = pLine;;) {
        const BOOL bOpOrComment = p->m_nOp != LINEOP_NONE || !p->m_strOp.IsEmpty() || !p->m_strComment.IsEmpty();
        if (!bOpOrComment) {
            // If that line's number is blank it is not part of the run, and pStart stays on the
            // line below it.
            if (!(p->m_nState & LSF_NUMBER_BLANK))
                pStart = p;
            break;
        }
        pStart = p;
        CSheetLine* prev = p->m_pPrevInColumn;
        if (!prev || prev->m_nLineNo + 1 != p->m_nLineNo)
            break;
        if (editors::IsEmptyLine(prev))
            break;
        p = prev;
    }

    HideCaret();
    // A run of one line has nothing to close, so no line is made and the field is just shown
    // again.
    if (pStart == pEnd) {
        m_pView->RefreshCaretField(TRUE, FEM_KEEP);
        return;
    }

    // The new line is made before the record opens, so that a line that cannot be made
    // (line 9999 in use) leaves neither a record nor a change.
    const CString strOp = OperatorText(ch);
    LineRef newLine;
    // When the run already ends in a result line, newLine stays empty. No undo record is opened
    // then, and the later tests of newLine skip the steps that would fill and close one.
    if (!pEnd->IsResultLine()) {
        CSheetColumn* pColumn = pDoc->GetColumn(pLine->m_nColumn);
        CSheetLine* pNew = pColumn ? pColumn->InsertLine(pEnd, strOp, FALSE, TRUE) : nullptr;
        if (!pNew) {
            // The caret was hidden above, so it must be shown again before giving up.
            m_pView->ShowFieldCaret();
            return;
        }
        newLine.Reset(pNew);
        pDoc->BeginUndoRecord(UNDO_LINE_CHANGE);
        pDoc->WriteUndoCaret();
    }

    // LineRef takes over a use instead of adding one, so the count is raised by hand first. The
    // hold keeps the line in existence while recalculating and moving the caret.
    ++pLine->m_nUseCount;
    LineRef hold(pLine);
    // The number text is marked as changed for the length of the Recalculate call.
    // SetModified(FALSE) afterwards leaves the editor with no edit pending.
    pLine->m_nState |= LSF_TEXT_CHANGED;
    pLine->MarkDirty();
    const SHORT nError = pLine->Recalculate(FIELD_NUMBER, TRUE, TRUE);
    pLine->m_nState &= ~LSF_TEXT_CHANGED;
    SetModified(FALSE);
    // Here -1 means that the number was evaluated. Another value is a position in the number text,
    // and the caret is put there: 3 places it after the third character.
    if (nError == -1) {
        pLine->FormatValue(pLine->m_dValue);
        if (newLine)
            editors::GoTo(m_pView, newLine.get(), FIELD_NUMBER, newLine->m_strNumber.GetLength(), TRUE, TRUE, FEM_KEEP);
        else
            m_pView->RefreshCaretField(TRUE, FEM_KEEP);
    } else {
        MessageBeep(0xFFFFFFFF);
        editors::GoTo(m_pView, pLine, FIELD_NUMBER, nError, TRUE, TRUE, FEM_KEEP);
    }
    if (newLine) {
        // The record names the new line itself, not wherever the caret went: Undo removes the
        // line that was made here and never the user's own.
        pDoc->WriteUndoLineRef(newLine.get(), FIELD_NUMBER, WORD(newLine->m_strNumber.GetLength()));
        // The operator text comes first and the number text second, the same order as in the other
        // records of a new line. Closing with '=' writes "=" and an empty string.
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << strOp << CString();
        pDoc->EndUndoRecord();
    }
}

// ---- deleting ----------------------------------------------------------------------------------------------

void CFieldEditor::DeleteCharAtCaret()
{
    // The character at the caret goes and the caret stays. No undo data is written here, so
    // DeleteChars records the character before it calls this.
    if (!m_pText || m_nCaret < 0 || m_nCaret >= m_pText->GetLength())
        return;
    m_pText->Delete(m_nCaret, 1);
    if (m_nField == FIELD_NUMBER && m_pLine) {
        m_pLine->m_strTokens.Empty();
        m_pLine->m_nState |= LSF_TEXT_CHANGED;
        // Spaces alone count as a blank number. The test uses a trimmed copy, so the spaces
        // themselves stay in the text.
        CString trimmed = *m_pText;
        trimmed.TrimLeft();
        if (trimmed.IsEmpty())
            m_pLine->m_nState |= LSF_NUMBER_BLANK;
    }
}

void CFieldEditor::DeleteChars(UINT nKey)
{
    // There are three ways through: a selection is deleted as a whole, a field in display form is
    // emptied, and a field edited as text loses one character. The refusals for calculated lines
    // come before all three, except that a block selection skips them.
    if (!editors::Active(this))
        return;
    CTolvaDoc* pDoc = Sheet();
    CSheetLine* pLine = m_pLine;
    const BOOL bBlock = editors::BlockSelection(this);
    const BOOL bRange = editors::RangeInField(this);
    const BOOL bDelete = nKey == VK_DELETE;
    // References are turned back into text before m_pText is read, so that positions and the
    // recorded characters refer to that text.
    if (m_nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
        pLine->RenderReferences();

    if (!bBlock) {
        if (pLine->m_nOverrides.Has(LINE_CALC_RESULT)) {
            MessageBeep(0);
            return;
        }
        if (m_nField == FIELD_NUMBER && pLine->IsResultLine()) {
            // A total is the tape's: only the parentheses it closes may be taken away.
            BOOL bRefuse;
            if (!InTextEditing() || (pLine->m_nState & LSF_TOTAL_ENTERED)) {
                bRefuse = TRUE;
            } else if (bRange) {
                CString strRange = editors::SelectedText(this);
                // SpanIncluding gives the leading run of ")", so equal lengths mean that nothing
                // else is selected. "))" gives 2 and 2 and may go; ")5" gives 1 and 2 and is
                // refused.
                bRefuse = strRange.SpanIncluding(")").GetLength() != strRange.GetLength();
            } else {
                const int nAt = bDelete ? m_nCaret : m_nCaret - 1;
                // A position outside the text is not refused here; the end checks further down
                // return quietly. In "12)" with the caret at 3, Backspace looks at position 2 and
                // may go on, while Delete looks at 3 and later does nothing.
                bRefuse = nAt >= 0 && nAt < m_pText->GetLength() && m_pText->GetAt(nAt) != ')';
            }
            if (bRefuse) {
                editors::ShowResultBox(m_pView);
                return;
            }
        }
    }

    if (bBlock || bRange) {
        HideCaret();
        pLine->DeleteSelectionWithUndo(m_nField);
        // Deleting a selection can move the caret to another field or line, so the edit is marked
        // only if the view still uses this editor.
        if (m_pView->m_pEditor == this)
            SetModified(TRUE);
        return;
    }
    if (!m_pText || m_pText->IsEmpty())
        return;

    if (!InTextEditing()) {
        // A field shown in its display form goes whole.
        SetModified(TRUE);
        if (m_nField == FIELD_NUMBER)
            pLine->m_nState &= ~LSF_FROM_CALCULATOR;
        HideCaret();
        m_pView->m_bFindContinues = FALSE;
        ++pLine->m_nUseCount;
        LineRef hold(pLine);
        pDoc->BeginUndoRecord(UNDO_TYPE_TEXT_MARKED);
        try {
            // This must be a copy: m_pText is the line's own string, which the erase below
            // empties.
            const CString strRemoved = *m_pText;
            pDoc->SetSelectionAnchor(pLine, m_nField, 0);
            pDoc->ExtendSelection(pLine, m_nField, strRemoved.GetLength(), FALSE, nullptr);
            // The place is written while the selection still stands and the text is still there,
            // before the erase.
            pDoc->WriteUndoPlace();
            pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
            // The last byte is 0 because no character was typed. Typing over a display-form field
            // writes the same kind of record with the character's code there.
            if (CArchive* ar = pDoc->UndoArchive())
                *ar << strRemoved << CString() << BYTE(0);
        } catch (...) {
            // A record left open would take in later changes, so it is cancelled before the
            // exception goes on.
            pDoc->CancelUndoRecord();
            throw;
        }
        m_nCaret = 0;
        // The line's operator code has to follow the text, which is now empty.
        if (m_nField == FIELD_OPERATOR)
            pLine->ParseOperator(FALSE);
        if (m_nField == FIELD_NUMBER) {
            pLine->m_nState |= LSF_TEXT_CHANGED;
            pLine->MarkDirty();
        }
        pLine->Recalculate(m_nField, TRUE, TRUE);
        if (m_nField == FIELD_NUMBER)
            pLine->m_nState &= ~LSF_TEXT_CHANGED;
        pLine->UpdateDisplay(m_nField, TRUE);
        // Unlike the deletion of a single character below, this one has been recalculated already,
        // so nothing stays pending.
        SetModified(FALSE);
        pDoc->EndUndoRecord();
        editors::GoTo(m_pView, pLine, m_nField, 0, TRUE, TRUE, FEM_KEEP);
        return;
    }

    if (editors::RefuseCaretOutsideText(this))
        return;
    const BOOL bOverwrite = editors::Overwrite();
    const int nLength = m_pText->GetLength();
    // Backspace at the start of the text has nothing before it to remove. In overwrite mode it
    // goes on, because it then removes the character at the caret.
    if (!bDelete && m_nCaret <= 0 && !bOverwrite)
        return;
    if (bDelete && m_nCaret >= nLength)
        return;
    m_pView->m_bFindContinues = FALSE;
    ++pLine->m_nUseCount;
    LineRef hold(pLine);

    // Backspace removes the character before the caret; in overwrite mode inside the text it
    // removes the one at the caret and steps back afterwards (never before the text's start).
    // The place is where the character stood, so that Undo puts it back there.
    BYTE nFlag = 1;
    BOOL bStepAfter = FALSE;
    if (!bDelete) {
        // With "1234" and the caret at 2, overwrite mode removes the "3" and then steps back,
        // giving "124" with the caret at 1. Insert mode steps back first and removes the "2",
        // giving "134" with the caret also at 1.
        if (bOverwrite && m_nCaret < nLength) {
            bStepAfter = TRUE;
        } else {
            if (m_nCaret <= 0)
                return;
            --m_nCaret;
            // In the record 0 marks this plain Backspace. Delete and the overwriting Backspace
            // both keep 1, since both remove the character at the caret.
            nFlag = 0;
        }
    }
    pDoc->BeginUndoRecord(UNDO_TYPE_TEXT);
    // Both values are taken before the text changes, as ReparseOperator needs the state from
    // before the deletion.
    const WORD nOpBefore = pLine->m_nOp;
    const BOOL bWasTotal = pLine->IsResultLine();
    try {
        pDoc->WriteUndoPlace();
        // The character must be read before DeleteCharAtCaret takes it out of the text.
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << CString(m_pText->GetAt(m_nCaret)) << CString() << nFlag;
        DeleteCharAtCaret();
        if (bStepAfter && m_nCaret > 0)
            --m_nCaret;
        // The flag stays set when the method returns. A number is not recalculated after each
        // deleted character but stays marked as an edit still to be committed.
        SetModified(TRUE);
        pDoc->SetModifiedFlag(TRUE);
        if (m_nField == FIELD_NUMBER)
            pLine->m_nState &= ~LSF_FROM_CALCULATOR;
        if (m_nField == FIELD_OPERATOR)
            editors::ReparseOperator(pLine, nOpBefore, bWasTotal);
    } catch (...) {
        pDoc->CancelUndoRecord();
        throw;
    }
    pDoc->EndUndoRecord();
    if (m_nField != FIELD_NUMBER)
        pLine->UpdateDisplay(m_nField, TRUE, TRUE, TRUE);
    editors::GoTo(m_pView, pLine, m_nField, m_nCaret, TRUE, TRUE, FEM_KEEP);
}

// ---- keys ------------------------------------------------------------------------------------------------

void COperatorEditor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Delete does not reach the base method, which would otherwise store the Ctrl state, so it is
    // stored here. Backspace takes another way: it arrives as character 8 in HandleControlChar.
    if (nChar == VK_DELETE) {
        m_bCtrlDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        DeleteChars(VK_DELETE);
        return;
    }
    CFieldEditor::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNumberEditor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // This editor derives straight from CFieldEditor, whose key handling has no case for Delete,
    // so it needs its own.
    if (nChar == VK_DELETE) {
        m_bCtrlDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        DeleteChars(VK_DELETE);
        return;
    }
    CFieldEditor::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CFieldEditor::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The state is stored before the Active test and outlives this call: the character message
    // that follows the key reads it in OperatorText.
    m_bCtrlDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (!editors::Active(this))
        return;
    const BOOL bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    CTolvaDoc* pDoc = Sheet();
    CSheetLine* pLine = m_pLine;
    switch (nChar) {
    case VK_RIGHT:
        MoveNext(m_nField, VK_RIGHT, bShift);
        break;
    case VK_LEFT:
        MovePrevious(m_nField, VK_LEFT, bShift);
        break;
    case VK_TAB:
        // With Tab, Shift picks the direction and does not select. The selection is therefore
        // dropped and FALSE is passed on as the Shift state.
        pDoc->ClearSelection(TRUE);
        if (bShift)
            MovePrevious(m_nField, VK_TAB, FALSE);
        else
            MoveNext(m_nField, VK_TAB, FALSE);
        break;
    case VK_HOME:
    case VK_END: {
        HideCaret();
        if (!bShift)
            pDoc->ClearSelection(TRUE);
        else if (!pDoc->HasSelection())
            pDoc->SetSelectionAnchor(pLine, m_nField, m_nCaret);
        LineRef target;
        int nField = m_nField;
        int nPos = 0;
        if (m_bCtrlDown) {
            CSheetColumn* pColumn = pDoc->GetColumn(nChar == VK_HOME ? 1 : pLine->m_nColumn);
            target.Reset(pColumn ? pColumn->GetLine(nChar == VK_HOME ? 1 : SHEET_LINES) : nullptr);
            if (!target)
                break;
            // The target line may not show the field the caret is in now, so a field that it does
            // show is chosen.
            if (target->IsCommentLine())
                nField = FIELD_COMMENT;
            else if (!target->IsFieldVisible(nField))
                nField = target->DefaultField();
        } else {
            // The target reference gives up a use when it ends, just as it does for a line from
            // GetLine, so one is added for the caret's own line.
            ++pLine->m_nUseCount;
            target.Reset(pLine);
            nPos = nChar == VK_HOME ? 0 : (m_pText ? m_pText->GetLength() : 0);
        }
        if (bShift)
            m_pView->GoToFieldAndSelect(target.get(), nField, nPos);
        else
            editors::GoTo(m_pView, target.get(), nField, nPos, TRUE, TRUE, FEM_KEEP);
        break;
    }
    case VK_ESCAPE:
        HideCaret();
        if (pLine->m_nState & LSF_REFS_ENCODED)
            pLine->RenderReferences();
        m_pView->ReenterField(FEM_DISPLAY, m_nCaret);
        break;
    case VK_UP:
    case VK_DOWN:
        if (bShift)
            editors::ExtendSelectionByLine(this, nChar == VK_UP);
        else
            editors::MoveCaretByLine(this, nChar == VK_UP);
        break;
    default:
        break;
    }
}

// ---- moving between fields ---------------------------------------------------------------------------------

void CFieldEditor::MoveNext(int nField, UINT nKey, BOOL bShift)
{
    // The cases run from widest to narrowest: dropping or anchoring a selection, whole line, block
    // over columns, one character, next field. The first that applies ends the move, so their
    // order matters. Tab passes by the ones that test bRight.
    if (!editors::Active(this))
        return;
    CTolvaDoc* pDoc = Sheet();
    CSheetLine* pLine = m_pLine;
    CTolvaView* pView = m_pView;
    const BOOL bRight = nKey == VK_RIGHT;
    if (bRight && bShift && !pDoc->HasSelection()) {
        pDoc->SetSelectionAnchor(pLine, nField, m_nCaret);
    } else if (bRight && !bShift && pDoc->HasSelection()) {
        // Right without Shift just drops the selection; the caret does not move on this key press.
        pDoc->ClearSelection(TRUE);
        pView->RefreshCaretField(TRUE, FEM_KEEP);
        return;
    }

    // Once the selection reaches the end of the line's last field, one more Shift+Right takes the
    // whole line, which is what the position -1 asks for. Pending edits are committed first.
    if (bRight && bShift && nField == pLine->LastField() && editors::RangeOrCaretInField(this) &&
        pDoc->m_nSelLastChar >= (m_pText ? m_pText->GetLength() : 0) &&
        (!editors::Overflows(this) || pLine->IsCommentLine())) {
        editors::CommitIfModified(this);
        pDoc->ExtendSelection(pLine, nField, -1, TRUE, pView);
        return;
    }
    // The flag holds for one move: it is read and cleared here, and set again further down where
    // needed.
    const BOOL bKeyLineSelect = pView->m_bKeyLineSelect;
    pView->m_bKeyLineSelect = FALSE;
    // A whole line selected by Shift+Left at its first field shrinks back here. One reached by
    // repeated Shift+Right goes on to the block case and grows into the next column.
    if (bRight && bShift && nField == pLine->FirstField() && editors::ThisLineSelectedWhole(this) &&
        (pView->m_nLastKey != VK_RIGHT || bKeyLineSelect)) {
        pDoc->ExtendSelection(pLine, nField, 0, TRUE, pView);
        return;
    }

    if (editors::BlockSelection(this)) {
        const DWORD nEnd = pDoc->m_selEnd;
        // The selection ends on its anchor's line but in a field left of the anchor's, so the move
        // first goes back within this line before it changes column.
        if (nEnd == pDoc->m_selAnchor && editors::FieldRank(pLine, pDoc->m_nSelEndField) <
                                             editors::FieldRank(pLine, pDoc->m_nSelAnchorField)) {
            pDoc->ExtendSelection(pLine, nField, 0, TRUE, pView);
            return;
        }
        if (HIWORD(nEnd) >= SHEET_COLUMNS) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        CSheetColumn* pColumn = pDoc->GetColumn(HIWORD(nEnd) + 1);
        LineRef next(pColumn ? pColumn->GetLine(LOWORD(nEnd)) : nullptr);
        if (!next)
            return;
        const int nFirst = next->FirstField();
        // Back at the anchor's line and field, the whole line is selected instead of an empty
        // stretch, and the flag tells the next Shift+Right how it came about.
        if (next->LinePos() == pDoc->m_selAnchor && nFirst == pDoc->m_nSelAnchorField) {
            pDoc->ExtendSelection(next.get(), nFirst, -1, TRUE, pView);
            pView->m_bKeyLineSelect = TRUE;
        } else {
            pDoc->ExtendSelection(next.get(), nFirst, 0, TRUE, pView);
        }
        return;
    }

    // Steps of one character need text editing and no Ctrl. With Ctrl, or at the end of the text,
    // the move goes to the next field.
    if (InTextEditing() && bRight && !m_bCtrlDown && m_pText && m_nCaret < m_pText->GetLength()) {
        if (bShift)
            pView->GoToFieldAndSelect(pLine, nField, m_nCaret + 1);
        else
            editors::GoTo(pView, pLine, nField, m_nCaret + 1, TRUE, TRUE, FEM_KEEP);
        return;
    }

    CSheetLine* pNext = nullptr;
    const int nNext = pLine->NextField(pView, pNext, nField);
    // NextField may answer with another line, and the LineRef gives back the use held on it.
    LineRef next(pNext);
    if (nNext < 0 || !pNext) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (bRight && bShift) {
        // Extending a selection does not go through GoTo, so an edit still pending is committed
        // here.
        editors::CommitIfModified(this);
        pDoc->ExtendSelection(pNext, nNext, 0, TRUE, pView);
    } else {
        editors::GoTo(pView, pNext, nNext, 0, TRUE, TRUE, FEM_KEEP);
    }
}

void CFieldEditor::MovePrevious(int nField, UINT nKey, BOOL bShift)
{
    // This mirrors MoveNext, with two differences: the block case needs Shift, and a field is
    // entered at the end of its text instead of at 0.
    if (!editors::Active(this))
        return;
    CTolvaDoc* pDoc = Sheet();
    CSheetLine* pLine = m_pLine;
    CTolvaView* pView = m_pView;
    const BOOL bLeft = nKey == VK_LEFT;
    if (bLeft && bShift && !pDoc->HasSelection()) {
        pDoc->SetSelectionAnchor(pLine, nField, m_nCaret);
    } else if (bLeft && !bShift && pDoc->HasSelection()) {
        pDoc->ClearSelection(TRUE);
        pView->RefreshCaretField(TRUE, FEM_KEEP);
        return;
    }

    if (editors::BlockSelection(this) && bShift) {
        const DWORD nEnd = pDoc->m_selEnd;
        if (HIWORD(nEnd) <= 1) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        CSheetColumn* pColumn = pDoc->GetColumn(HIWORD(nEnd) - 1);
        LineRef prev(pColumn ? pColumn->GetLine(LOWORD(nEnd)) : nullptr);
        if (prev)
            pDoc->ExtendSelection(prev.get(), prev->LastField(), 0, TRUE, pView);
        return;
    }

    if (InTextEditing() && bLeft && !m_bCtrlDown && m_nCaret > 0) {
        if (bShift)
            pView->GoToFieldAndSelect(pLine, nField, m_nCaret - 1);
        else
            editors::GoTo(pView, pLine, nField, m_nCaret - 1, TRUE, TRUE, FEM_KEEP);
        return;
    }

    // At the start of the line's first field, Shift widens the selection to the whole line.
    if (bLeft && bShift && nField == pLine->FirstField()) {
        editors::CommitIfModified(this);
        pDoc->ExtendSelection(pLine, nField, -1, TRUE, pView);
        // The flag lets a following Shift+Right shrink this selection again.
        pView->m_bKeyLineSelect = TRUE;
        return;
    }

    CSheetLine* pPrev = nullptr;
    const int nPrev = pLine->PrevField(pView, pPrev, nField);
    LineRef prev(pPrev);
    if (nPrev < 0 || !pPrev) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The caret enters after the last character: a text of 4 characters gives position 4.
    int nPos = editors::EditText(pPrev, nPrev).GetLength();
    if (pPrev != pLine && pPrev->IsCommentLine()) {
        // A long comment is entered where the column's right edge cuts it.
        const int x = pView->ColumnWidth(pPrev->m_nColumn) - 2 * pDoc->m_nFieldMargin - 1;
        // With a column width of 100 and a margin of 3, x is 100 - 6 - 1 = 93, and the caret goes
        // to the character found there.
        nPos = pPrev->CharFromX(nullptr, x, nPos, FIELD_COMMENT);
    }
    if (bLeft && bShift) {
        editors::CommitIfModified(this);
        pDoc->ExtendSelection(pPrev, nPrev, nPos, TRUE, pView);
    } else {
        editors::GoTo(pView, pPrev, nPrev, nPos, TRUE, TRUE, FEM_KEEP);
    }
}

// ---- keeping the caret in view -----------------------------------------------------------------------------

void CFieldEditor::ScrollToCaret(BOOL)
{
    // Lines are scrolled first and fields second. The caret field's rectangle is read last,
    // because both scrolls move it.
    CTolvaView* pView = m_pView;
    if (!pView || !m_pLine || !pView->GetSafeHwnd())
        return;
    CTolvaDoc* pDoc = Sheet();
    const int nLine = m_pLine->m_nLineNo;
    const int nArea = std::max(1, pView->m_nAreaHeight);
    if (nLine < pView->m_nTopLine) {
        pView->ScrollLines(VK_UP, pView->m_nTopLine - nLine, FALSE, TRUE);
    } else {
        // The line comes up to the last fully visible place: the new top is the highest line
        // from which the caret's line still fits (a line taller than the area becomes the top).
        int nSum = 0;
        // Adding up stops as soon as the area is exceeded, so a caret far below does not cost a
        // walk over the lines in between.
        for (int n = pView->m_nTopLine; n <= nLine && nSum <= nArea; ++n)
            nSum += pDoc->GetLineHeight(n);
        if (nSum > nArea) {
            int nTop = nLine;
            int nFit = pDoc->GetLineHeight(nLine);
            while (nTop > pView->m_nTopLine + 1 && nFit + pDoc->GetLineHeight(nTop - 1) <= nArea)
                nFit += pDoc->GetLineHeight(--nTop);
            // A caret line that is already the top and taller than the area leaves nothing to
            // scroll.
            if (nTop > pView->m_nTopLine)
                pView->ScrollLines(VK_DOWN, nTop - pView->m_nTopLine, FALSE, TRUE);
        }
    }

    FieldWalk walk(pDoc);
    const FieldSpot caret = walk.Normalized({m_pLine->m_nColumn, m_nField < 0 ? 0 : m_nField});
    const FieldSpot left = walk.Normalized({pView->m_nLeftColumn, pView->m_nLeftField});
    // Scroll positions count fields across columns, so their difference is the number of fields to
    // scroll by.
    const int nCaretPos = walk.ScrollPos(caret);
    const int nLeftPos = walk.ScrollPos(left);
    if (nCaretPos < nLeftPos) {
        pView->ScrollFields(VK_LEFT, nLeftPos - nCaretPos, FALSE, TRUE);
    } else {
        // Fields right of the visible ones: the view moves right until the caret's field ends
        // inside the sheet area.
        int nWidth = 0;
        for (FieldSpot s = left;; ) {
            nWidth += walk.Width(s);
            if (s == caret || !walk.Next(s))
                break;
        }
        int nCount = 0;
        // Fields are dropped from the left until the rest fits: widths 20, 60 and 50 in an area of
        // 120 make 130, and dropping the first leaves 110, so the count is 1. The caret's own
        // field is not dropped, even when it is wider than the area.
        for (FieldSpot s = left; nWidth > pView->m_nAreaWidth && !(s == caret);) {
            nWidth -= walk.Width(s);
            if (!walk.Next(s))
                break;
            ++nCount;
        }
        if (nCount > 0)
            pView->ScrollFields(VK_RIGHT, nCount, FALSE, TRUE);
    }
    CRect rect;
    pView->GetViewFieldRect(m_pLine, m_nField, rect);
    pView->m_ptField = rect.TopLeft();
    pView->SyncSplitPanes(TRUE, TRUE);
}
