// Helpers of line recalculation shared by lines and tapes: the scope that marks one outermost
// recalculation (which finishes the work put off during it and then shows a circular-reference
// warning, if any), and the recalculation of a line's dependents.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

class CSheetLine;
class CTolvaDoc;

// One recalculation entry point (a line's field or a tape). The outermost one, on Finish, runs
// the dependents that were put off to keep the stack shallow and shows the pending warning.
class RecalcScope {
public:
    explicit RecalcScope(CTolvaDoc* pDoc);
    ~RecalcScope();
    RecalcScope(const RecalcScope&) = delete;
    RecalcScope& operator=(const RecalcScope&) = delete;
    void Finish();

private:
    CTolvaDoc* m_pDoc;
    BOOL m_bOutermost;
    BOOL m_bCounted = TRUE;
};

// Recalculates the number field of every line that refers to pLine (with propagation), and
// updates the display of those whose value changed. Past a nesting depth the work is put off to
// the outermost recalculation, carrying the path it came from, so circles are still seen.
void RecalculateDependents(CSheetLine* pLine, BOOL bRepaint);

// How deep number recalculations nest before dependents are put off.
constexpr int RECALC_NESTING_LIMIT = 96;
// How deep number recalculations may nest at all (reads of dirty lines included).
constexpr int RECALC_DEPTH_LIMIT = 250;

// Where a number text's expression begins: just past a literal's apostrophe (blanks may come
// before it), else 0.
int LiteralTextStart(const CString& s);

// Bounds of the expression proper from a stored parenthesis balance: after the n-th leading "("
// for n > 0, before the n-th last ")" for n < 0; the search starts at nFrom.
void BoundsFromBalance(const CString& s, int nFrom, int nBalance, int& nStart, int& nEnd);

// A line's place as the sheet writes it: "A5" for column 1, line 5.
CString LinePositionText(WORD nColumn, WORD nLine);

// Kinds of DetachReference.
constexpr int DETACH_PLAIN = 3;
constexpr int DETACH_CUT = 4;
constexpr int DETACH_KEEP_LINE = 5;
