// What the three field editors share: the character classes and input modes they read, the
// selection as the editors see it (a block, or a range inside the caret field), the way they
// move the caret, and the one box that refuses typing into a calculation's result.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

class CFieldEditor;
class CSheetLine;
class CTolvaView;

namespace editors {

BOOL IsTypeable(char ch);
BOOL IsNumberChar(char ch);
BOOL IsOperatorChar(char ch);
BOOL IsWordChar(char ch);

// Calculator input mode, where the line's column shows its operator field.
BOOL CalculatorInput(const CSheetLine* pLine);
// Overwrite mode of the main frame; insert when there is no frame.
BOOL Overwrite();

// The editor is the view's current one and points at a line: a key arriving while the caret
// is parked finds no current editor and does nothing.
BOOL Active(const CFieldEditor* pEditor);

// No operator, no comment and a blank number.
BOOL IsEmptyLine(const CSheetLine* pLine);
// The line's text of a field as it is edited (references written out).
CString EditText(const CSheetLine* pLine, int nField);
// The place of a field in the line's display order (0 first).
int FieldRank(const CSheetLine* pLine, int nField);

// A selection that covers the caret's line and goes beyond one field or selects whole lines.
BOOL BlockSelection(const CFieldEditor* pEditor);
// A non-empty range of characters inside the caret field.
BOOL RangeInField(const CFieldEditor* pEditor);
// A selection inside the caret field, empty or not.
BOOL RangeOrCaretInField(const CFieldEditor* pEditor);
CString SelectedText(const CFieldEditor* pEditor);
// Exactly the caret's line is selected as a whole line.
BOOL ThisLineSelectedWhole(const CFieldEditor* pEditor);
// Typing or deleting at the caret is refused (with a beep) when the caret does not stand inside
// the field's text: the 16-bit caret wraps past 32767 characters of a very long comment, and an
// edit there would change another place than the one its record names.
BOOL RefuseCaretOutsideText(const CFieldEditor* pEditor);
// The field's text is wider than the column's field.
BOOL Overflows(const CFieldEditor* pEditor);

// The caret goes to a place (the view's GoToField).
BOOL GoTo(CTolvaView* pView, CSheetLine* pLine, int nField, int nPos, BOOL bScrollText, BOOL bShowCaret, int nMode);
// A changed field is recalculated and shown before the selection moves away from it.
void CommitIfModified(CFieldEditor* pEditor);
// Up and Down: the caret goes to the field above or below, found under the caret's x.
void MoveCaretByLine(CFieldEditor* pEditor, BOOL bUp);
// Shift+Up and Shift+Down: the selection's moving end goes one line up or down.
void ExtendSelectionByLine(CFieldEditor* pEditor, BOOL bUp);

// Reads an edited operator text again (references rendered first). A line that became a total
// records its number text in the open undo record, so Undo gives it back; a changed operator
// recalculates the tape.
void ReparseOperator(CSheetLine* pLine, WORD nOpBefore, BOOL bWasTotal);

// "You can't directly modify the result of a calculation." (the view counts as showing a
// modal box while it is up, so that losing the focus does not commit the field).
void ShowResultBox(CTolvaView* pView);

} // namespace editors
