// What each field editor does with a typed character: text put into the field at the caret
// (inserting or overwriting, replacing a selection or a field shown in its display form), or,
// in calculator input mode, a new line below that carries an operator or a number.
#include <view/FieldEditor.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/LineText.h>
#include <lines/SheetLine.h>
#include <view/EditorSupport.h>
#include <view/TolvaView.h>

#include <platform/beep.h>
#include <platform/message.h>

#include <algorithm>

namespace {

// The parenthesis balance of a number text, stepping over reference tokens.
int ParenBalance(const CString& s)
{
    int nBalance = 0;
    const char* p = s;
    const int n = s.GetLength();
    for (int i = 0; i < n; i = SkipItem(p, i, n)) {
        if (p[i] == '(')
            ++nBalance;
        else if (p[i] == ')')
            --nBalance;
    }
    return nBalance;
}

// Selects a field's whole text, so that erasing the selection replaces it.
void SelectWholeText(CTolvaDoc* pDoc, CSheetLine* pLine, int nField, int nLength)
{
    pDoc->SetSelectionAnchor(pLine, nField, 0);
    pDoc->ExtendSelection(pLine, nField, nLength, FALSE, nullptr);
}

// Inserts a line below pLine with an operator text; the line comes back with a use held.
CSheetLine* InsertLineBelow(CSheetLine* pLine, const CString& strOp)
{
    CSheetColumn* pColumn = pLine->m_pDoc->GetColumn(pLine->m_nColumn);
    return pColumn ? pColumn->InsertLine(pLine, strOp, FALSE, TRUE) : nullptr;
}

// Opens a new line below the editor's with ch as its number text and the caret after it, as one
// line change whose second place names the new line.
void NewLineWithNumberChar(CFieldEditor* pEditor, char ch)
{
    CTolvaDoc* pDoc = pEditor->m_pLine->m_pDoc;
    CTolvaView* pView = pEditor->m_pView;
    pEditor->HideCaret();
    LineRef newLine(InsertLineBelow(pEditor->m_pLine, CString()));
    if (!newLine) {
        pView->ShowFieldCaret();
        return;
    }
    pDoc->BeginUndoRecord(UNDO_LINE_CHANGE);
    pDoc->WriteUndoCaret();
    pDoc->ClearSelection(TRUE);
    const CString strNumber(ch);
    newLine->InsertFieldText(FIELD_NUMBER, 0, strNumber);
    pDoc->NoteMaxExtents(newLine->m_nLineNo, newLine->m_nColumn);
    editors::GoTo(pView, newLine.get(), FIELD_NUMBER, 1, TRUE, TRUE, FEM_EDIT);
    if (pView->m_pEditor && pView->m_pEditor->m_pLine == newLine.get())
        pView->m_pEditor->SetModified(TRUE);
    if (ch == '(')
        newLine->m_nState &= ~LSF_FUNCTION_PAREN;
    pDoc->WriteUndoLineRef(newLine.get(), FIELD_NUMBER, 1);
    if (CArchive* ar = pDoc->UndoArchive())
        *ar << CString() << strNumber;
    pDoc->EndUndoRecord();
}


// How typing into the operator or comment field replaces what was there: the record it opens,
// the text it takes away, and whether the typed character still overwrites.
struct TextReplacement {
    CString strRemoved;
    BYTE nFlag = 0;
    BOOL bErased = FALSE;
};

// Opens the record for a character typed into the operator or comment field and erases what
// it replaces (a selection, or a field shown in its display form). The caret stays where the
// typed character goes.
TextReplacement OpenTextRecord(CFieldEditor* pEditor, char ch, BOOL bOverwrite)
{
    CSheetLine* pLine = pEditor->m_pLine;
    CTolvaDoc* pDoc = pLine->m_pDoc;
    TextReplacement r;
    const CString strText = *pEditor->m_pText;
    if (editors::BlockSelection(pEditor)) {
        pDoc->BeginUndoRecord(UNDO_TYPE_OVER_LINES);
        pDoc->WriteUndoSelection();
        pDoc->ClearSelection(TRUE);
        SelectWholeText(pDoc, pLine, pEditor->m_nField, strText.GetLength());
        pDoc->WriteUndoPlace();
        r.strRemoved = strText;
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        pEditor->m_nCaret = 0;
        r.bErased = TRUE;
    } else if (editors::RangeInField(pEditor)) {
        const int nFirst = std::clamp<int>(pDoc->m_nSelFirstChar, 0, strText.GetLength());
        pDoc->BeginUndoRecord(UNDO_TYPE_TEXT);
        pDoc->WriteUndoPlace();
        r.strRemoved = editors::SelectedText(pEditor);
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        pEditor->m_nCaret = SHORT(nFirst);
        r.bErased = TRUE;
    } else if (!pEditor->InTextEditing()) {
        pDoc->BeginUndoRecord(UNDO_TYPE_TEXT_MARKED);
        SelectWholeText(pDoc, pLine, pEditor->m_nField, strText.GetLength());
        pDoc->WriteUndoPlace();
        r.strRemoved = strText;
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        pEditor->m_nCaret = 0;
        r.bErased = TRUE;
        r.nFlag = BYTE(ch); // the typed character's code: never 0, so Undo knows the whole text went
    } else {
        pDoc->BeginUndoRecord(UNDO_TYPE_TEXT);
        pDoc->WriteUndoPlace();
        r.nFlag = bOverwrite ? 1 : 0;
    }
    pDoc->ClearSelection(FALSE);
    return r;
}

} // namespace

// ---- the number field ------------------------------------------------------------------------------

void CNumberEditor::OnChar(UINT nChar, UINT, UINT nFlags)
{
    if (!editors::Active(this))
        return;
    if (HandleControlChar(nChar, nFlags))
        return;
    const char ch = char(nChar);
    const BOOL bCalc = editors::CalculatorInput(m_pLine);
    const BOOL bTotal = m_pLine->IsResultLine();
    const BOOL bLocked = m_pLine->m_nOverrides.Has(LINE_CALC_RESULT);
    enum { NEW_LINE_OPERATOR = 1, NEW_LINE_CHAR = 2, INSERT = 3, BEEP = 5, RESULT_BOX = 6 } action;
    if (!bCalc && bLocked)
        action = RESULT_BOX;
    else if (!bCalc && bTotal && ch != ')')
        action = RESULT_BOX;
    else if (editors::IsNumberChar(ch) || ch == '\'')
        // A calculation's result is never typed over, in calculator input mode either: a digit
        // goes to a new line below, and a ")" has no tape to close there.
        action = ((bTotal || bLocked) && ch != ')') ? NEW_LINE_CHAR : (bLocked ? BEEP : INSERT);
    else if (editors::IsOperatorChar(ch) || ch == '=')
        action = bCalc ? NEW_LINE_OPERATOR : INSERT;
    else if (!editors::IsWordChar(ch) && ch != ' ' && ch != '(' && ch != ')')
        action = BEEP;
    else
        action = (bTotal || bLocked) ? NEW_LINE_CHAR : INSERT;

    switch (action) {
    case NEW_LINE_OPERATOR: NewLineWithOperator(ch); break;
    case NEW_LINE_CHAR: NewLineWithNumberChar(this, ch); break;
    case INSERT: InsertAtCaret(ch); break;
    case BEEP: MessageBeep(0); break;
    case RESULT_BOX: editors::ShowResultBox(m_pView); break;
    }
}

void CNumberEditor::NewLineWithOperator(char ch)
{
    CTolvaDoc* pDoc = Sheet();
    CTolvaView* pView = m_pView;
    HideCaret();
    const CString strOp = OperatorText(ch);
    LineRef newLine(InsertLineBelow(m_pLine, strOp));
    if (!newLine) {
        pView->ShowFieldCaret();
        return;
    }
    pDoc->BeginUndoRecord(UNDO_LINE_CHANGE);
    pDoc->WriteUndoCaret();
    pDoc->ClearSelection(TRUE);
    if (ch == '=') {
        // Leaving the line then recalculates it, so that the new total sees its value.
        SetModified(TRUE);
        if (m_pLine->m_nState & LSF_REFS_ENCODED)
            m_pLine->RenderReferences();
    }
    editors::GoTo(pView, newLine.get(), FIELD_NUMBER, 0, TRUE, TRUE, FEM_KEEP);
    pDoc->WriteUndoLineRef(newLine.get(), FIELD_NUMBER, 0);
    if (CArchive* ar = pDoc->UndoArchive())
        *ar << strOp << CString();
    pDoc->EndUndoRecord();
}

void CNumberEditor::InsertAtCaret(char ch)
{
    CTolvaDoc* pDoc = Sheet();
    CTolvaView* pView = m_pView;
    CSheetLine* pLine = m_pLine;
    if (!pLine->IsResultLine() && editors::RefuseCaretOutsideText(this))
        return;
    ++pLine->m_nUseCount;
    LineRef hold(pLine);
    HideCaret();
    if (pLine->m_nState & LSF_REFS_ENCODED)
        pLine->RenderReferences();

    if (ch == ')' && ParenBalance(pLine->m_strNumber) <= 0) {
        // The ")" closes a parenthesis that a line above opened: that one is no function's.
        for (CSheetLine* p = pDoc->PrevOperandLine(pLine); p; p = pDoc->PrevOperandLine(p)) {
            if (p->IsArithmetic() && p->m_nParenBalance > 0) {
                p->m_nState &= ~LSF_FUNCTION_PAREN;
                break;
            }
        }
    }
    const BOOL bTotal = pLine->IsResultLine();
    const BOOL bWasEditing = InTextEditing();
    if (bTotal) {
        const CString strRange = editors::SelectedText(this);
        const BOOL bParensOnly = !strRange.IsEmpty() && strRange.SpanIncluding(")").GetLength() == strRange.GetLength();
        if (!bParensOnly) {
            pDoc->ClearSelection(TRUE);
            editors::GoTo(pView, pLine, FIELD_NUMBER, pLine->m_strNumber.GetLength(), TRUE, FALSE, FEM_KEEP);
        }
    }
    if (!InTextEditing() && !editors::RangeInField(this))
        m_nCaret = SHORT(m_pText->GetLength());

    const BOOL bOverwrite = editors::Overwrite();
    CString strRemoved;
    BOOL bErased = FALSE;
    if (editors::BlockSelection(this)) {
        pDoc->BeginUndoRecord(UNDO_TYPE_NUMBER_OVER_LINES);
        pDoc->WriteUndoSelection();
        pDoc->ClearSelection(TRUE);
        strRemoved = pLine->m_strNumber;
        SelectWholeText(pDoc, pLine, FIELD_NUMBER, strRemoved.GetLength());
        pDoc->WriteUndoPlace();
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        m_nCaret = 0;
        bErased = TRUE;
    } else if (editors::RangeInField(this)) {
        const int nFirst = std::clamp<int>(pDoc->m_nSelFirstChar, 0, m_pText->GetLength());
        pDoc->BeginUndoRecord(UNDO_TYPE_NUMBER);
        pDoc->WriteUndoPlace();
        strRemoved = editors::SelectedText(this);
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        m_nCaret = SHORT(nFirst);
        bErased = TRUE;
    } else if (!bWasEditing && !bTotal && ch != ')') {
        // Typing into a number shown in its display form replaces it.
        pDoc->BeginUndoRecord(UNDO_TYPE_NUMBER_MARKED);
        strRemoved = pLine->m_strNumber;
        SelectWholeText(pDoc, pLine, FIELD_NUMBER, strRemoved.GetLength());
        pDoc->WriteUndoPlace();
        pDoc->EraseSelection(nullptr, TRUE, FALSE, FALSE);
        m_nCaret = 0;
        bErased = TRUE;
    } else {
        pDoc->BeginUndoRecord(UNDO_TYPE_NUMBER);
        pDoc->WriteUndoPlace();
    }
    try {
        pDoc->ClearSelection(FALSE);
        pDoc->NoteMaxExtents(pLine->m_nLineNo, pLine->m_nColumn);
        pLine->m_nState &= ~LSF_NUMBER_BLANK;
        if (ch == '(')
            pLine->m_nState &= ~LSF_FUNCTION_PAREN;

        const CString strTyped = OperatorText(ch);
        CString& text = pLine->m_strNumber;
        const int nPos = std::clamp<int>(m_nCaret, 0, text.GetLength());
        const BOOL bOverwriting = bOverwrite && !bErased;
        if (bOverwriting) {
            // Every character typed over goes into the record ("//" replaces two), so that Undo
            // brings all of them back.
            const int nReplaced = std::min(strTyped.GetLength(), text.GetLength() - nPos);
            strRemoved = text.Mid(nPos, nReplaced);
            text = text.Left(nPos) + strTyped + text.Mid(nPos + nReplaced);
        } else {
            text = text.Left(nPos) + strTyped + text.Mid(nPos);
        }
        SetModified(TRUE);
        pDoc->SetModifiedFlag(TRUE);
        pLine->m_nState &= ~LSF_FROM_CALCULATOR;
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << strRemoved << strTyped << BYTE(bOverwriting ? 1 : 0) << WORD(nPos);
        m_nCaret = SHORT(nPos + strTyped.GetLength());
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << WORD(m_nCaret);
    } catch (...) {
        pDoc->CancelUndoRecord();
        throw;
    }
    pDoc->EndUndoRecord();

    if (ch == ')') {
        pLine->MarkDirty();
        pLine->Recalculate(FIELD_NUMBER, TRUE, TRUE);
    }
    const int nMode = (bTotal && !bWasEditing && (ch == '(' || ch == ')')) ? FEM_KEEP : FEM_EDIT;
    editors::GoTo(pView, pLine, FIELD_NUMBER, m_nCaret, TRUE, TRUE, nMode);
}

// ---- the operator field --------------------------------------------------------------------------------

void COperatorEditor::OnChar(UINT nChar, UINT, UINT nFlags)
{
    if (!editors::Active(this))
        return;
    if (HandleControlChar(nChar, nFlags))
        return;
    const char ch = char(nChar);
    CTolvaDoc* pDoc = Sheet();
    CTolvaView* pView = m_pView;
    CSheetLine* pLine = m_pLine;
    ++pLine->m_nUseCount;
    LineRef hold(pLine);

    if (editors::CalculatorInput(pLine) && editors::IsNumberChar(ch)) {
        const BOOL bParen = ch == '(' || ch == ')';
        if (!(pLine->m_nState & LSF_NUMBER_BLANK) && !bParen) {
            NewLineWithNumberChar(this, ch);
            return;
        }
        // The number editor types it: the caret goes there and the character comes again.
        if (pLine->m_nState & LSF_REFS_ENCODED)
            pLine->RenderReferences();
        const int nPos = ch == ')' ? pLine->m_strNumber.GetLength() : 0;
        const int nMode = (!pLine->IsResultLine() && bParen) ? FEM_EDIT : FEM_KEEP;
        if (ch == '(')
            pLine->m_nState &= ~LSF_FUNCTION_PAREN;
        editors::GoTo(pView, pLine, FIELD_NUMBER, nPos, TRUE, TRUE, nMode);
        // Only when the caret did reach the number field, or the character would come back here.
        if (pView->m_pEditor && pView->m_pEditor != this && pView->m_pEditor->m_nField == FIELD_NUMBER)
            pView->PostMessage(WM_CHAR, WPARAM(BYTE(ch)), 0);
        return;
    }

    if (editors::RefuseCaretOutsideText(this))
        return;
    const BOOL bOverwrite = editors::Overwrite();
    const CString strTyped = OperatorText(ch);
    TextReplacement r = OpenTextRecord(this, ch, bOverwrite);
    try {
        CString& text = pLine->m_strOp;
        const int nPos = std::clamp<int>(m_nCaret, 0, text.GetLength());
        if (!r.bErased && bOverwrite) {
            const int nReplaced = std::min(strTyped.GetLength(), text.GetLength() - nPos);
            r.strRemoved = text.Mid(nPos, nReplaced);
            text = text.Left(nPos) + strTyped + text.Mid(nPos + nReplaced);
        } else {
            text = text.Left(nPos) + strTyped + text.Mid(nPos);
        }
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << r.strRemoved << strTyped << r.nFlag;
        pDoc->NoteMaxExtents(pLine->m_nLineNo, pLine->m_nColumn);
        m_nCaret = SHORT(nPos + strTyped.GetLength());
        HideCaret();
        editors::ReparseOperator(pLine, pLine->m_nOp, pLine->IsResultLine());
        pLine->UpdateDisplay(FIELD_OPERATOR, TRUE, TRUE, TRUE);
        pDoc->SetModifiedFlag(TRUE);
        SetModified(TRUE);
    } catch (...) {
        pDoc->CancelUndoRecord();
        throw;
    }
    pDoc->EndUndoRecord();
    editors::GoTo(pView, pLine, FIELD_OPERATOR, m_nCaret, TRUE, TRUE, FEM_EDIT);
}

// ---- the comment field -----------------------------------------------------------------------------------

void CCommentEditor::OnChar(UINT nChar, UINT, UINT nFlags)
{
    if (!editors::Active(this))
        return;
    if (HandleControlChar(nChar, nFlags))
        return;
    const char ch = char(nChar);
    CTolvaDoc* pDoc = Sheet();
    CTolvaView* pView = m_pView;
    CSheetLine* pLine = m_pLine;
    ++pLine->m_nUseCount;
    LineRef hold(pLine);
    HideCaret();

    if (editors::CalculatorInput(pLine) && (editors::IsOperatorChar(ch) || ch == '=') && !pLine->IsCommentLine() &&
        pLine->IsFieldVisible(FIELD_NUMBER)) {
        const CString strOp = OperatorText(ch);
        LineRef newLine(InsertLineBelow(pLine, strOp));
        if (!newLine) {
            pView->ShowFieldCaret();
            return;
        }
        pDoc->BeginUndoRecord(UNDO_LINE_CHANGE);
        pDoc->WriteUndoCaret();
        pDoc->ClearSelection(TRUE);
        int nField = FIELD_NUMBER, nPos = 0;
        if (ch == '=') {
            newLine->m_nState |= LSF_TEXT_CHANGED;
            newLine->MarkDirty();
            newLine->Recalculate(FIELD_NUMBER, TRUE, TRUE);
            newLine->m_nState &= ~LSF_TEXT_CHANGED;
            nField = FIELD_OPERATOR;
            nPos = 1;
        }
        editors::GoTo(pView, newLine.get(), nField, nPos, TRUE, TRUE, FEM_KEEP);
        pDoc->WriteUndoLineRef(newLine.get(), WORD(nField), WORD(nPos));
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << strOp << CString();
        pDoc->EndUndoRecord();
        return;
    }

    if (editors::RefuseCaretOutsideText(this)) {
        pView->ShowFieldCaret();
        return;
    }
    const BOOL bOverwrite = editors::Overwrite();
    TextReplacement r = OpenTextRecord(this, ch, bOverwrite);
    try {
        int nPos = std::clamp<int>(m_nCaret, 0, pLine->m_strComment.GetLength());
        const BOOL bOverwriting = !r.bErased && bOverwrite;
        if (bOverwriting && nPos < pLine->m_strComment.GetLength()) {
            // A line break is never typed over (the character goes in before it), so only a
            // character that is really replaced is recorded as removed.
            const char chAt = pLine->m_strComment[nPos];
            if (chAt != '\r' && chAt != '\n')
                r.strRemoved = CString(chAt);
        }
        pLine->InsertCommentChar(ch, bOverwriting, nPos);
        m_nCaret = SHORT(nPos);
        SetModified(TRUE);
        pDoc->SetModifiedFlag(TRUE);
        if (!pLine->IsCommentLine())
            pLine->UpdateDisplay(FIELD_COMMENT, TRUE, TRUE, TRUE);
        else
            pLine->m_strCommentDisplay = pLine->m_strComment;
        editors::GoTo(pView, pLine, FIELD_COMMENT, m_nCaret, TRUE, TRUE, FEM_EDIT);
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << r.strRemoved << CString(ch) << r.nFlag;
    } catch (...) {
        pDoc->CancelUndoRecord();
        throw;
    }
    pDoc->EndUndoRecord();
}
