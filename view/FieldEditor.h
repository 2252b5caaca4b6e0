// The field editors of a sheet view: one for each field of a line (operator, number, comment).
// The view keeps one of each kind and points the one for the caret field at the caret's line;
// every typed character and key of the view goes to that editor, which changes the line's text
// in place, writes one undo record for each change and moves the caret through the view.
#pragma once

#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>

class CSheetLine;
class CTolvaDoc;
class CTolvaView;

class CFieldEditor : public CObject {
public:
    CFieldEditor(CTolvaView* pView, int nField);
    ~CFieldEditor() override = default;
    CFieldEditor(const CFieldEditor&) = delete;
    CFieldEditor& operator=(const CFieldEditor&) = delete;

    // Closes the current calculation with a new line carrying this operator ('/' with Ctrl
    // held is "//"); the number editor calls it with '=' for keypad Enter and Ctrl+Enter.
    virtual void EnterOperator(char ch);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void SetModified(BOOL bModified);

    // Backspace (8) or Delete (46).
    void DeleteChars(UINT nKey);
    void DeleteCharAtCaret();
    void MoveNext(int nField, UINT nKey, BOOL bShift);
    void MovePrevious(int nField, UINT nKey, BOOL bShift);
    // Scrolls the view so that the caret field shows; bChanged: the line or field changed.
    void ScrollToCaret(BOOL bChanged);
    // The editors keep no horizontal scroll of their own text (a field widens to its text),
    // so there is nothing to reset when the caret enters another field.
    void ResetTextScroll() {}
    void HideCaret();

    // Points the editor at a line and this editor's text of it (nullptr: at nothing).
    void Attach(CSheetLine* pLine);
    // Whether the field is edited as text (a caret bar), not shown in its display form.
    BOOL InTextEditing() const;

    CSheetLine* m_pLine = nullptr;
    CTolvaView* m_pView = nullptr;
    int m_nField = -1;
    BOOL m_bModified = FALSE;
    BOOL m_bCtrlDown = FALSE;
    SHORT m_nCaretOffset = 0;
    SHORT m_nCaret = 0;
    SHORT m_nTextWidth = 0;
    CString* m_pText = nullptr;

protected:
    CTolvaDoc* Sheet() const;
    // Enter, Backspace and the other control characters, alike for all three editors; TRUE when
    // the character was one of them.
    BOOL HandleControlChar(UINT nChar, UINT nFlags);
    // A typed operator character as the text it puts in: "//" for '/' with Ctrl held.
    CString OperatorText(char ch) const;
};

class COperatorEditor : public CFieldEditor {
public:
    explicit COperatorEditor(CTolvaView* pView, int nField = 0) : CFieldEditor(pView, nField) {}
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};

class CNumberEditor : public CFieldEditor {
public:
    explicit CNumberEditor(CTolvaView* pView) : CFieldEditor(pView, 1) {}
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void SetModified(BOOL bModified) override;

private:
    void InsertAtCaret(char ch);
    // A new line below the caret's, holding the operator text (a typed character opens one with
    // its number text through the helper the operator field shares).
    void NewLineWithOperator(char ch);
};

// The comment editor shares the operator editor's keys (Delete included).
class CCommentEditor : public COperatorEditor {
public:
    explicit CCommentEditor(CTolvaView* pView) : COperatorEditor(pView, 2) {}
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
