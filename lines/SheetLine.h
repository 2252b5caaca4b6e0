// One line of a sheet: the operator, number and comment fields as typed and as shown, the value,
// its place in its column and row, the flag words that evaluation, tapes and painting keep on it,
// its number-style overrides, its fonts and the lists that tie it to the lines it refers to.
// Records come only from their document's line pool.
#pragma once

#include <lines/NumberStyle.h>
#include <platform/string.h>
#include <platform/types.h>

#include <cstddef>
#include <vector>

class CArchive;
class CDC;
class CFont;
class CTolvaDoc;
class CTolvaView;
class CSheetLine;
class CSheetRow;
struct CFontChange; // lines/FontChange.h
struct LineEvalContext;
struct RememberedText;

// ---- LineOp: the operator code of a line ----------------------------------------------------
constexpr WORD LINEOP_NONE = 0;
constexpr WORD LINEOP_ADD = 1;       // "+"
constexpr WORD LINEOP_SUBTRACT = 2;  // "-"
constexpr WORD LINEOP_MULTIPLY = 3;  // "*"
constexpr WORD LINEOP_DIVIDE = 4;    // "/"
constexpr WORD LINEOP_TOTAL = 5;     // "="
constexpr WORD LINEOP_INVALID = 6;   // any other text
constexpr WORD LINEOP_REMAINDER = 7; // "//"
constexpr WORD LINEOP_POWER = 8;     // "^"
constexpr WORD LINEOP_ROOT = 9;      // "ROOT"
constexpr WORD LINEOP_LAST = LINEOP_ROOT;

// ---- LineStateFlags (m_nState) ----------------------------------------------------------------
constexpr DWORD LSF_NEGATIVE = 0x1;
constexpr DWORD LSF_SHOWS_FORMULA = 0x2;
constexpr DWORD LSF_LITERAL = 0x4;
constexpr DWORD LSF_USES_PREV = 0x8;
constexpr DWORD LSF_FROM_CALCULATOR = 0x10;
constexpr DWORD LSF_LONE_EQUALS = 0x20;
constexpr DWORD LSF_FUNCTION_PAREN = 0x40;
constexpr DWORD LSF_NUMBER_BLANK = 0x100;
constexpr DWORD LSF_TEXT_CHANGED = 0x200;
constexpr DWORD LSF_NO_VALUE = 0x800;
constexpr DWORD LSF_HAS_TEXT = 0x1000;
constexpr DWORD LSF_HAS_REFS = 0x2000;
constexpr DWORD LSF_REFS_ENCODED = 0x4000;
constexpr DWORD LSF_SHOWS_REF_COMMENT = 0x8000;
constexpr DWORD LSF_MULTI_TERM = 0x10000;
constexpr DWORD LSF_SCIENTIFIC = 0x20000;
constexpr DWORD LSF_NOT_EXPONENT_FORM = 0x40000;
constexpr DWORD LSF_REF_FOUND = 0x80000;
constexpr DWORD LSF_SAMPLE = 0x200000;
constexpr DWORD LSF_DELETED = 0x400000;
constexpr DWORD LSF_CLIP_COMMENT = 0x800000;
constexpr DWORD LSF_CLIP_OPERATOR = 0x1000000;
constexpr DWORD LSF_CLIP_NUMBER = 0x2000000;
constexpr DWORD LSF_PERCENT = 0x4000000;
constexpr DWORD LSF_EVALUATING = 0x8000000;
constexpr DWORD LSF_SINGLE_NUMBER = 0x10000000;
constexpr DWORD LSF_COMPOUND = 0x20000000;
constexpr DWORD LSF_TOTAL_ENTERED = 0x40000000;
constexpr DWORD LSF_ENCODE_BY_BALANCE = 0x80000000;

constexpr DWORD LSF_NEW_LINE = LSF_NO_VALUE | LSF_NUMBER_BLANK;
// What survives a line's trip through an archive.
constexpr DWORD LSF_ARCHIVE_KEEP = 0x1412A97F;
// What every evaluation starts from.
constexpr DWORD LSF_EVALUATION_KEEP = 0xCFF867F5;

// ---- LineRecalcFlags (m_nRecalc) --------------------------------------------------------------
constexpr DWORD LRF_VISITING = 0x1;
constexpr DWORD LRF_IN_TAPE = 0x2;
constexpr DWORD LRF_PROPAGATING = 0x4;
constexpr DWORD LRF_MARKING_ERROR = 0x8;
constexpr DWORD LRF_MARKING = 0x10;
constexpr DWORD LRF_TOP_LEVEL_DONE = 0x20;
constexpr DWORD LRF_REF_ERROR = 0x40;
constexpr DWORD LRF_SCAN = 0x80;
constexpr DWORD LRF_SCAN_POSITION = 0x100;
constexpr DWORD LRF_FOLLOW_DIRTY = 0x200;
constexpr DWORD LRF_FORCE_DEPENDENTS = 0x400;
constexpr DWORD LRF_TAPE_REEVAL = 0x800;
constexpr DWORD LRF_DIRTY = 0x1000;
constexpr DWORD LRF_IN_ROW = 0x2000;
constexpr DWORD LRF_CONVERT_SEPARATORS = 0x4000;

constexpr DWORD LRF_NEW_LINE = LRF_FOLLOW_DIRTY;

// ---- LineStyleMask (m_nStyleMask): which options come from the line ---------------------------
constexpr DWORD LSM_DECIMALS = 0x1;
constexpr DWORD LSM_TRAILING_ZEROS = 0x2;
constexpr DWORD LSM_ROUNDED_VALUE = 0x4;
constexpr DWORD LSM_TRUNCATE = 0x8;
constexpr DWORD LSM_THOUSANDS = 0x10;
constexpr DWORD LSM_SCIENTIFIC = 0x20;
constexpr DWORD LSM_NEG_RED = 0x40;
constexpr DWORD LSM_NEG_FORM = 0x80;     // either this bit or the next one
constexpr DWORD LSM_NEG_FORM_ALT = 0x800;
constexpr DWORD LSM_CURRENCY = 0x100;

// ---- the line's override word -----------------------------------------------------------------
// It holds the line's own option values in the style word's layout, except that the minus sign
// stands at 0x800, while 0x200 and 0x400 mark a calculation result and a comment line. Because
// the two layouts put different options at the same bits, the override word is its own type:
// it combines only with LineOverrideFlag values, and style words cross over only through
// FromStyleFlags and ToStyleFlags.
enum LineOverrideFlag : DWORD {
    NSO_TRUNCATE = NSF_TRUNCATE,
    NSO_ROUNDED_VALUE = NSF_ROUNDED_VALUE,
    NSO_NO_TRAILING_ZEROS = NSF_NO_TRAILING_ZEROS,
    NSO_THOUSANDS = NSF_THOUSANDS,
    NSO_SCIENTIFIC = NSF_SCIENTIFIC,
    NSO_NEG_RED = NSF_NEG_RED,
    NSO_NEG_PARENS = NSF_NEG_PARENS,
    LINE_CALC_RESULT = 0x200,
    LINE_COMMENT_LINE = 0x400,
    NSO_NEG_MINUS = 0x800,
};

class LineOverrideWord {
public:
    constexpr LineOverrideWord() = default;
    constexpr explicit LineOverrideWord(DWORD nBits) : m_nBits(nBits) {}
    constexpr DWORD Bits() const { return m_nBits; }

    constexpr DWORD operator&(LineOverrideFlag f) const { return m_nBits & DWORD(f); }
    constexpr LineOverrideWord& operator|=(LineOverrideFlag f) { m_nBits |= DWORD(f); return *this; }
    constexpr LineOverrideWord& operator&=(DWORD nKeepMask) { m_nBits &= nKeepMask; return *this; }
    constexpr void Set(LineOverrideFlag f, bool bOn) { m_nBits = bOn ? (m_nBits | f) : (m_nBits & ~DWORD(f)); }
    constexpr bool Has(LineOverrideFlag f) const { return (m_nBits & f) != 0; }
    constexpr bool operator==(const LineOverrideWord&) const = default;

    // The option bits of a style word in the override layout (the sheet-only change marks and
    // anything else outside the options are dropped).
    static constexpr LineOverrideWord FromStyleFlags(DWORD nStyleFlags)
    {
        DWORD n = nStyleFlags & (NSF_TRUNCATE | NSF_ROUNDED_VALUE | NSF_NO_TRAILING_ZEROS | NSF_THOUSANDS |
                                 NSF_SCIENTIFIC | NSF_NEG_RED | NSF_NEG_PARENS);
        if (nStyleFlags & NSF_NEG_MINUS)
            n |= NSO_NEG_MINUS;
        return LineOverrideWord(n);
    }
    // The option values in the style layout; the line marks are not options and stay behind.
    constexpr DWORD ToStyleFlags() const
    {
        DWORD n = m_nBits & (NSF_TRUNCATE | NSF_ROUNDED_VALUE | NSF_NO_TRAILING_ZEROS | NSF_THOUSANDS |
                             NSF_SCIENTIFIC | NSF_NEG_RED | NSF_NEG_PARENS);
        if (m_nBits & NSO_NEG_MINUS)
            n |= NSF_NEG_MINUS;
        return n;
    }

private:
    DWORD m_nBits = 0;
};

// ---- fields -------------------------------------------------------------------------------------
constexpr int FIELD_NONE = -1;
constexpr int FIELD_OPERATOR = 0;
constexpr int FIELD_NUMBER = 1;
constexpr int FIELD_COMMENT = 2;
constexpr int FIELD_COUNT = 3;

constexpr int COMMENT_CAPACITY_STEP = 25;
constexpr WORD MAX_LINE_NUMBER = 9999;
constexpr WORD MAX_COLUMN = 26;
constexpr WORD MAX_FONT_INDEX = 64;
constexpr double SCIENTIFIC_LIMIT = 999999999999999.0;
// The most tape parentheses a display shows.
constexpr int MAX_TAPE_PARENS = 99;

// A line position: line number in the low half, column in the high half; 0 is no place.
constexpr DWORD MakeLinePos(WORD nLine, WORD nColumn) { return MAKELONG(nLine, nColumn); }

// One link between two lines: a node in the referring line's reference list or in the referred
// line's dependents list.
struct LineRefNode {
    static constexpr WORD LRN_CUT = 0x1;      // the referenced line was cut
    static constexpr WORD LRN_CUT_GONE = 0x2; // the cut line has gone; kept for a later paste
    WORD m_nFlags = 0;
    LineRefNode* m_pNext = nullptr;
    CSheetLine* m_pLine = nullptr;
    WORD m_nCutLineNo = 0;
    WORD m_nCutColumn = 0;
    DWORD m_nCutHandle = 0; // the cut line's handle, to match its tokens after it has gone
};

// One operator found at the top level of a span.
struct ExprOperator {
    int m_nAt = 0;   // index of its first character
    int m_nLen = 1;  // 2 for "//"
    char m_chOp = 0; // '+', '-', '*', '/', '^', or 'r' for the remainder "//"
};

// The span of a number text that the evaluator is splitting. Indices count from m_pText.
struct ExprSpan {
    const char* m_pText = nullptr;
    int m_nLength = 0;
    int m_nStart = 0;      // first non-blank
    int m_nLeftEnd = 0;    // end of the left operand (the operator's index)
    int m_nRightStart = 0; // start of the right operand
    int m_nEnd = 0;        // one past the last non-blank
    char m_chOp = 0;       // the operator character ('/' for "//" too)
    char m_chBeforeOp = 0; // the character before it ('/' marks "//")
    WORD m_nRefColumn = 0; // a reference written as text: its column and line number
    WORD m_nRefLine = 0;
    char m_chDecimal = '.';   // the sheet's separators, which an exponent sign may follow
    char m_chThousands = ',';
    // The evaluation's character classes, one byte per character (null: the standard ones).
    const BYTE* m_pCharClasses = nullptr;

    // Finds the last top-level operator of the class named by one of its characters
    // ('+', '*' or '^'), so that every class associates to the left.
    BOOL FindOperator(char chClass);
    // Every top-level operator of the class, in order, so that an operator chain is walked
    // without one level of recursion per operator.
    void FindOperators(char chClass, std::vector<ExprOperator>& ops) const;
    // Reads a reference written as text ("B12", "b12 ") over the whole span.
    BOOL ParseLineRef();
};

// An argument list being evaluated.
struct ExprArguments {
    static constexpr int MAX_ARGUMENTS = 100;
    int m_nCount = 0;
    double m_dValues[MAX_ARGUMENTS] = {};
    BOOL m_bEmpty[MAX_ARGUMENTS] = {};
};

class CSheetLine {
public:
    // Records are taken from and returned to the document's line pool only.
    static void* operator new(std::size_t nSize, CTolvaDoc* pDoc);
    static void operator delete(void* p);
    static void operator delete(void* p, CTolvaDoc* pDoc);
    static void* operator new(std::size_t) = delete;
    static void* operator new[](std::size_t) = delete;

    explicit CSheetLine(CTolvaDoc* pDoc);
    virtual void Serialize(CArchive& ar);
    virtual ~CSheetLine();
    CSheetLine(const CSheetLine&) = delete;
    CSheetLine& operator=(const CSheetLine&) = delete;

    // ---- record ------------------------------------------------------------------------------
    DWORD LinePos() const { return MakeLinePos(m_nLineNo, m_nColumn); }
    BOOL IsResultLine() const { return m_nOp == LINEOP_TOTAL; }
    BOOL IsArithmetic() const { return (m_nOp >= 1 && m_nOp <= 4) || (m_nOp >= 7 && m_nOp <= 9); }
    BOOL IsCommentLine() const { return m_nOverrides.Has(LINE_COMMENT_LINE); }
    // Holds nothing that must be kept: no operator, number, comment, field font, style override
    // or comment-line mark, and no link from or to another line.
    BOOL IsEmpty() const;
    void ParseOperator(BOOL bRecalc);

    // ---- fonts -------------------------------------------------------------------------------
    void CollectFonts(BYTE* pUsed) const; // pUsed indexed 0..MAX_FONT_INDEX
    void RemapFonts();
    BOOL SetFieldFont(const CFontChange& change, int nField);
    WORD MakeFieldFont(int nField, const CFontChange& change);
    WORD GetFieldFont(int nField) const;
    // Measuring (with the sheet's fonts); a null DC means the sheet finds its own context.
    SHORT FieldWidth(CDC* pDC, int nField, BOOL bMeasureDisplay);
    SHORT PrintFieldWidth(CDC* pDC, int nField);
    SHORT GetTextWidth(CDC* pDC, int nField, BOOL bDisplay);
    SHORT GetPrintTextWidth(CDC* pDC, int nField);
    SHORT GetStringWidth(CDC* pDC, int nField, const char* pszText, int nLength);
    SHORT GetPrefixWidth(CDC* pDC, int nField, const char* pszText, int nCount);
    CFont* SelectFieldFont(CDC* pDC, int nField, WORD& nFont);
    CFont* SelectPrintFieldFont(CDC* pDC, int nField, WORD& nFont);
    SHORT GetUnderlineThickness() const;
    SHORT GetPrintUnderlineThickness() const;

    // ---- number display ------------------------------------------------------------------------
    void FormatValue(double x);
    BYTE Decimals() const;
    WORD CurrencyIndex() const;
    BOOL UsesRoundedValue() const;
    BOOL Truncates() const;
    BOOL ShowsTrailingZeros() const;
    BOOL IsScientific() const;
    BOOL HasThousandsSeparator() const;
    BOOL NegativeInRed() const;
    BOOL NegativeInParentheses() const;
    BOOL NegativeWithMinus() const;
    // bStyleCheck set: only when the line's option is on, and on the number display when no
    // text is given; clear: on the number text when no text is given.
    void InsertSeparators(BOOL bStyleCheck, int nStart, CString* pText = nullptr);
    BOOL CheckSeparators() const;
    void StripSeparators(CString& str) const;
    void ExpandPrev();
    void ReformatDependents();
    static BOOL IsParenthesized(const char* pText, int nLength);

    // ---- evaluation ----------------------------------------------------------------------------
    SHORT EvaluateText(SHORT* pStart = nullptr, SHORT* pEnd = nullptr, double* pValue = nullptr);
    SHORT ConvertSeparators();
    SHORT ScanParentheses(const char* pText, int nLength, int& nEnd, int& nStart, int& nFirstUnmatched);
    SHORT ParseExpression(const char* pText, int nLength, double& dValue);
    SHORT ParseArguments(ExprArguments& args, const char* pText, int nLength, BOOL bAngle);

    // ---- references and recalculation (built with the recalculation of lines) ------------------
    // Recalculates one field; the number field's evaluation runs here.
    SHORT Recalculate(int nField, BOOL bRepaint, BOOL bPropagate);
    // Replaces reference tokens in the number text by their text form and clears LSF_REFS_ENCODED.
    void RenderReferences();
    // The number text with every reference token written as text, leaving the line as it is.
    CString RenderedNumberText() const;
    SHORT EncodeReferences(); // -1 or the error position
    void AddReference(CSheetLine* pLine);
    void AddDependent(CSheetLine* pLine);
    void MarkDirty();
    void MarkError(BOOL bRepaint);
    void PropagateFieldText(int nField);
    void RemoveDependent(CSheetLine* pLine);
    void DetachReference(CSheetLine* pLine, int nKind, BOOL bRewrite, BOOL bRepaint, BOOL bFullUpdate);
    void RetargetTokens(CSheetLine* pOld, CSheetLine* pNew);
    void MarkReferenceCut(CSheetLine* pCutLine);
    void RelinkCutReferences(int nLine, int nColumn, RememberedText*& undoList);
    void EncodePastedReferences(int nFirstColumn, int nLastColumn, int nFirstLine, int nLastLine,
                                int nTargetColumn, int nTargetLine, BOOL bAsTheyAre);
    // The line a reference token names: nullptr for an erased line or a cut one (ERREF).
    CSheetLine* TokenLine(DWORD nHandle) const;
    // ---- drawing (built with the line's painting) ----------------------------------------------
    BOOL IsFieldVisible(int nField) const;
    void UpdateDisplay(int nField, BOOL bRepaint, BOOL bMeasure = TRUE, BOOL bNoShrink = FALSE, BOOL bForce = FALSE);
    void RepaintInAllViews();
    // Scrolls the view so that the line shows.
    void EnsureVisible(CTolvaView* pView);
    // Field rectangles from the column's left edge x and the line's top y: on screen and on
    // paper. Both set or clear the line's clip flags.
    void GetFieldRect(CDC* pDC, int nField, RECT& rect, int x, int y);
    void GetPrintFieldRect(CDC* pDC, int nField, RECT& rect, int x, int y);
    // Paints the field (0, 1, 2, or FIELD_ALL for every shown field) in a view, through the
    // view's device context; x and y are the column's left edge and the line's top in the
    // sheet area, xRight the visible right edge.
    void PaintInView(CTolvaView* pView, int x, int y, int xRight, int nHeight, int nField);
    void FillFieldBackground(CDC* pDC, int nField, const RECT& rect, BOOL bCaret, BOOL bSelected, const CString& strText);
    void DrawTextRun(CDC* pDC, const CString& strText, int nField, BOOL bSelected, int nFirst, int nLast, int& x,
                     const RECT& rectField);
    // Repaints the field in one view, or in every view of the sheet (pView null), where the
    // line is visible.
    void RepaintInView(CTolvaView* pView, int nField);
    void RepaintSpanningComments(CTolvaView* pView);
    void RepaintSpannedPart(CTolvaView* pView, CSheetRow* pRow);
    // The whole line for printing (the printer's geometry while the sheet prints) or for the
    // picture of an embedded block.
    void DrawOnDC(CDC* pDC, int y, int x, int nHeight);
    void DrawFieldFrame(CTolvaView* pView, int nField, BOOL bGrid);
    void DrawFieldFrameAt(CTolvaView* pView, int nField, int x, int y, BOOL bGrid);
    // The caret frame of the focused view: drawn with bShow, removed without.
    void PaintCaret(int nField, CTolvaView* pView, BOOL bShow);
    // Holds an operator, a number or a comment: what stops a comment running on to its right.
    BOOL ShowsSomething() const;

    // ---- line text editing (lines/LineEdit.cpp) -------------------------------------------------
    // Puts one character into the comment at nPos, inserting or overwriting, and advances nPos.
    void InsertCommentChar(char ch, BOOL bOverwrite, int& nPos);
    void InsertFieldText(int nField, int nPos, const CString& strText);
    // Remove the sheet's selected character range from one text.
    void DeleteNumberSelection();
    void DeleteOperatorSelection();
    void DeleteCommentSelection();
    void ClearField(int nField);
    // Delete, Backspace, Cut and Clear on the sheet's selection, with its undo record.
    void DeleteSelectionWithUndo(int nField);
    // The shown field after (before) nField, in this line or in the line at the same number of
    // the next (previous) column, or -1. pLine is the line that holds it, handed out with a use
    // raised, also when it is this line (the caller releases it through its column).
    int NextField(CTolvaView* pView, CSheetLine*& pLine, int nField);
    int PrevField(CTolvaView* pView, CSheetLine*& pLine, int nField);
    int FirstField() const;
    int LastField() const;
    // Where the caret enters the line.
    int DefaultField() const;
    // The character boundary nearest x (measured from the text's start) in the field's text.
    int CharFromX(CDC* pDC, int x, int nCount, int nField);

    // ---- members, in the record's order --------------------------------------------------------
    WORD m_nOp = LINEOP_NONE;
    double m_dValue = 0;
    double m_dTapeValue = 0;
    int m_nUseCount = 0; // 32-bit: one line can be named by more holders than 16 bits count
    WORD m_nLineNo = 0;
    WORD m_nColumn = 0;
    SHORT m_nParenBalance = 0;
    WORD m_nEnclosingParens = 0;
    CSheetLine* m_pNextInColumn = nullptr;
    CSheetLine* m_pPrevInColumn = nullptr;
    CSheetLine* m_pNextInRow = nullptr;
    CSheetLine* m_pPrevInRow = nullptr;
    DWORD m_nState = LSF_NEW_LINE;
    DWORD m_nRecalc = LRF_NEW_LINE;
    DWORD m_nStyleMask = 0;
    WORD m_nStyle = 0;
    BYTE m_nDecimals = 0;
    BYTE m_nShownDecimals = 0;
    WORD m_nCurrency = 0;
    LineOverrideWord m_nOverrides;
    CString m_strOp, m_strNumber, m_strComment;
    CString m_strOpDisplay, m_strNumberDisplay, m_strCommentDisplay;
    CString m_strTokens;
    WORD m_nFont[FIELD_COUNT] = {0, 0, 0};
    WORD m_nFieldWidth[FIELD_COUNT] = {0, 0, 0};
    WORD m_nCommentCapacity = 0;
    CTolvaDoc* m_pDoc = nullptr;
    LineRefNode* m_pDependents = nullptr;
    LineRefNode* m_pReferences = nullptr;
    DWORD m_nSerial = 0;
    // The handle by which reference tokens name this line (0: none handed out yet).
    DWORD m_nHandle = 0;

private:
    SHORT EvaluateNumberText(BOOL bConvert, SHORT* pStart, SHORT* pEnd, double* pValue);
    int ParseSpan(const char* pText, int nLength, double& dValue);
    int ParseChain(const char* pText, int nStart, int nEnd, const std::vector<ExprOperator>& ops, double& dValue);
    int ParseTerm(const char* pText, int nStart, int nEnd, double& dValue);
    int ParseNumber(const char* pText, int nStart, int nEnd, double& dValue);
    int ParseFunction(const char* pText, int nStart, int nEnd, double& dValue);
    int ParseReference(const char* pText, int nStart, int nEnd, WORD nColumn, WORD nLine, double& dValue);
    void ReadReferencedValue(CSheetLine* pLine, double& dValue);
    void NoteNumberTerm(bool bExponent);
    void NoteReferenceTerm();
    void NoteCompound();
    bool Computes() const; // false in scan and conversion mode
    char SheetDecimal() const;
    char SheetThousands() const;
    char SheetList() const;
    const NumberStyle& SheetStyle() const;
    BOOL EffectiveFlag(DWORD nMaskBit, LineOverrideFlag nOverride, DWORD nStyleFlag) const;
    // The evaluation running on this line, if any (set for the duration of EvaluateText,
    // ConvertSeparators and the scans).
    LineEvalContext* m_pEval = nullptr;
    friend class LineEvalScope;
};

// The calculator window's form of a value: up to 15 significant digits, exponent form outside
// 0.00001 .. 999999999999999, thousands separators while a sheet view is active.
void FormatCalculatorValue(CString& out, double x);
