// Formula evaluation: the parenthesis scan that separates a number text's tape parentheses from
// its expression, the recursive evaluator with its operator classes, signs, percent, groups,
// numbers, references and functions, and the separator conversion of old sheets.
//
// Error positions are 0-based byte indexes into the number text; -1 means the text is valid.
// Outside texts (files, clipboard, drops) can be of any shape, so nesting is bounded and
// operator chains are walked in a loop: no text can run the evaluator out of stack.
#include <lines/SheetLine.h>

#include <document/LineHandleTable.h>
#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/LineRefScan.h>
#include <lines/LineText.h>
#include <shell/TolvaApp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Nested groups, signs, percent terms and function calls deeper than this fail at the span that
// goes too deep. Chains of operators do not count: they are walked in a loop.
constexpr int MAX_EVAL_DEPTH = 200;
// Number texts longer than this fail at this position (positions are 16-bit).
constexpr int MAX_NUMBER_TEXT = 32000;
// Bound for numbers written with an exponent: ParseNumber turns a finite value above it into NaN,
// so "1e308" has no usable value while "9e307" still does. Numbers written as plain digits are not
// tested against it.
constexpr double MAX_EXPONENT_FORM = 9.99999999999999e307;
// Both factors are multiplied by pi to reach radians: 90 degrees is 90 * pi / 180 and 100 gradians
// is 100 * pi / 200, each pi / 2.
constexpr double DEGREES_TO_UNITS = 0.005555555555555556; // 1/180
constexpr double GRADIANS_TO_UNITS = 0.005;               // 1/200

// Falls back on acos(-1) when there is no application object or its pi is still 0, so callers may
// divide by the result.
double Pi()
{
    const CTolvaApp* pApp = TolvaApp();
    return (pApp && pApp->m_dPi != 0) ? pApp->m_dPi : std::acos(-1.0);
}

// These contents stand in for a class the application left empty, and they are the whole of the
// table that StandardCharClasses builds.
const char kDefaultLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kDefaultOperators[] = "+-*/^";
const char kDefaultNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_";

// Per byte: whether it is a letter, an operator character, a name character.
constexpr BYTE CC_LETTER = 0x1;
// The classes are separate bits because a byte can be in several: with the default contents "a" is
// both a letter and a name character, 0x5.
constexpr BYTE CC_OPERATOR = 0x2;
constexpr BYTE CC_NAME = 0x4;

// The character classes the application loaded at start-up, or their standard contents, as a
// table looked up once per evaluation.
void BuildCharClasses(BYTE (&table)[256])
{
    // Cleared first because the table is a plain array in the context, and mark can set bits but
    // not remove them.
    std::fill(std::begin(table), std::end(table), BYTE(0));
    const CTolvaApp* pApp = TolvaApp();
    auto mark = [&](int nClass, const char* pszDefault, BYTE nBit) {
        // The fallback is decided class by class, so an application that loaded its letters but no
        // operators still gets the default operators.
        const char* psz = (pApp && !pApp->m_charClasses[nClass].IsEmpty()) ? pApp->m_charClasses[nClass].c_str() : pszDefault;
        for (; *psz; ++psz)
            table[BYTE(*psz)] |= nBit;
    };
    mark(CHARCLASS_LETTERS, kDefaultLetters, CC_LETTER);
    mark(CHARCLASS_OPERATOR, kDefaultOperators, CC_OPERATOR);
    mark(CHARCLASS_IDENTIFIER, kDefaultNameChars, CC_NAME);
}

// Table for spans that were given no classes of their own. It is built once, on the first call,
// from the default contents and takes no notice of what the application loaded.
const BYTE* StandardCharClasses()
{
    static const struct Table {
        BYTE t[256] = {};
        Table()
        {
            // The BYTE casts here and in InClass keep the index in 0..255 where plain char is
            // signed; a byte above 0x7F would otherwise index before the table.
            for (const char* p = kDefaultLetters; *p; ++p)
                t[BYTE(*p)] |= CC_LETTER;
            for (const char* p = kDefaultOperators; *p; ++p)
                t[BYTE(*p)] |= CC_OPERATOR;
            for (const char* p = kDefaultNameChars; *p; ++p)
                t[BYTE(*p)] |= CC_NAME;
        }
    } table;
    return table.t;
}

// A null table means the standard classes, so an ExprSpan without m_pCharClasses can still look
// for operators.
bool InClass(const BYTE* pClasses, char ch, BYTE nBit)
{
    return ((pClasses ? pClasses : StandardCharClasses())[BYTE(ch)] & nBit) != 0;
}

// Gives 1 to 26 whatever the case, so "C" and "c" are both column 3, and 0 for any other byte,
// which callers take as "not a column".
int ColumnOfLetter(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 1;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 1;
    return 0;
}

enum FunctionId {
    FN_SQRT, FN_ROOT, FN_LN, FN_LOG, FN_SIN, FN_COS, FN_TAN, FN_SINH, FN_COSH, FN_TANH,
    FN_ASIN, FN_ASINR, FN_ASING, FN_ACOS, FN_ACOSR, FN_ACOSG, FN_ATAN, FN_ATANR, FN_ATANG,
    FN_ASINH, FN_ASINHR, FN_ASINHG, FN_ACOSH, FN_ACOSHR, FN_ACOSHG, FN_ATANH, FN_ATANHR, FN_ATANHG,
    FN_FACT, FN_MIN, FN_MAX, FN_ABS, FN_LT, FN_LTE, FN_GT, FN_GTE, FN_EQ, FN_NE, FN_D2R, FN_R2D,
    FN_E, FN_PI, FN_PREV,
};

// nArgs is the exact number of arguments, not a maximum. bAngle makes ParseArguments accept a unit
// letter and scale each argument to radians; it is set for the hyperbolic functions as well as for
// SIN, COS and TAN.
struct FunctionInfo {
    const char* pszName;
    FunctionId id;
    int nArgs;
    bool bAngle;
};

// In the order the names are compared.
const FunctionInfo kFunctions[] = {
    {"SQRT", FN_SQRT, 1, false},     {"ROOT", FN_ROOT, 2, false},     {"LN", FN_LN, 1, false},
    {"LOG", FN_LOG, 1, false},       {"SIN", FN_SIN, 1, true},        {"COS", FN_COS, 1, true},
    {"TAN", FN_TAN, 1, true},        {"SINH", FN_SINH, 1, true},      {"COSH", FN_COSH, 1, true},
    {"TANH", FN_TANH, 1, true},      {"ASIN", FN_ASIN, 1, false},     {"ASINR", FN_ASINR, 1, false},
    {"ASING", FN_ASING, 1, false},   {"ACOS", FN_ACOS, 1, false},     {"ACOSR", FN_ACOSR, 1, false},
    {"ACOSG", FN_ACOSG, 1, false},   {"ATAN", FN_ATAN, 1, false},     {"ATANR", FN_ATANR, 1, false},
    {"ATANG", FN_ATANG, 1, false},   {"ASINH", FN_ASINH, 1, false},   {"ASINHR", FN_ASINHR, 1, false},
    {"ASINHG", FN_ASINHG, 1, false}, {"ACOSH", FN_ACOSH, 1, false},   {"ACOSHR", FN_ACOSHR, 1, false},
    {"ACOSHG", FN_ACOSHG, 1, false}, {"ATANH", FN_ATANH, 1, false},   {"ATANHR", FN_ATANHR, 1, false},
    {"ATANHG", FN_ATANHG, 1, false}, {"FACT", FN_FACT, 1, false},     {"MIN", FN_MIN, 2, false},
    {"MAX", FN_MAX, 2, false},       {"ABS", FN_ABS, 1, false},       {"LT", FN_LT, 4, false},
    {"LTE", FN_LTE, 4, false},       {"GT", FN_GT, 4, false},         {"GTE", FN_GTE, 4, false},
    {"EQ", FN_EQ, 4, false},         {"NE", FN_NE, 4, false},         {"D2R", FN_D2R, 1, false},
    {"R2D", FN_R2D, 1, false},       {"E", FN_E, 0, false},           {"PI", FN_PI, 0, false},
    {"PREV", FN_PREV, 0, false},
};


} // namespace

// Puts an evaluation context on the line for the duration of a scope, so that an exception
// cannot leave a stale context behind.
class LineEvalScope {
public:
    // Remembers the context that was there before, so scopes on the same line can nest; the line
    // and the context must both outlive the scope.
    LineEvalScope(CSheetLine& line, LineEvalContext* pContext) : m_line(line), m_pSaved(line.m_pEval)
    {
        line.m_pEval = pContext;
    }
    ~LineEvalScope() { m_line.m_pEval = m_pSaved; }
    // A copy would put the saved context back a second time, at the wrong moment.
    LineEvalScope(const LineEvalScope&) = delete;
    LineEvalScope& operator=(const LineEvalScope&) = delete;

private:
    CSheetLine& m_line;
    LineEvalContext* m_pSaved;
};


// What one evaluation of a line keeps while it runs.
struct LineEvalContext {
    LineEvalContext() { BuildCharClasses(classes); }
    const char* pBase = nullptr; // the number text's first byte, for the conversion's rewrites
    // Number of ParseSpan calls now open under this context, held below MAX_EVAL_DEPTH. A new
    // context starts again at 0.
    int nDepth = 0;
    int nArgumentDepth = 0; // argument lists being read
    BYTE classes[256];
    // One change to a separator byte. nAt counts from pBase, not from the span being parsed,
    // because the changes are applied to the whole number text after the parse.
    struct Rewrite {
        int nAt;
        char chNew; // 0: the byte is dropped
    };
    std::vector<Rewrite> rewrites;
};

char CSheetLine::SheetDecimal() const { return m_pDoc->m_chDecimal; }
char CSheetLine::SheetThousands() const { return m_pDoc->m_chThousands; }
char CSheetLine::SheetList() const { return m_pDoc->m_chList; }

// False while a text is scanned for references or has its separators converted. Those passes walk
// the same grammar, but skip the arithmetic and the errors that depend on values, such as a
// division by zero.
bool CSheetLine::Computes() const
{
    return (m_nRecalc & (LRF_SCAN | LRF_CONVERT_SEPARATORS)) == 0;
}

// ---- classification of what an expression holds ----------------------------------------------

void CSheetLine::NoteCompound()
{
    // The flags for a lone number and a lone reference have to go, since the term noted earlier
    // turned out to be part of something larger.
    m_nState |= LSF_COMPOUND | LSF_MULTI_TERM;
    m_nState &= ~(LSF_SINGLE_NUMBER | LSF_SHOWS_REF_COMMENT);
}

void CSheetLine::NoteNumberTerm(bool bExponent)
{
    // Tells whether this is the first term noted. In "5+3" ParseChain has called NoteCompound
    // before either operand is parsed, so neither 5 nor 3 passes as a single number.
    const bool bNothingElse = (m_nState & (LSF_COMPOUND | LSF_MULTI_TERM | LSF_SINGLE_NUMBER)) == 0;
    if (bNothingElse)
        m_nState |= LSF_SINGLE_NUMBER;
    else
        NoteCompound();
    if (!bExponent) {
        m_nState |= LSF_NOT_EXPONENT_FORM;
        m_nState &= ~LSF_SCIENTIFIC;
    } else if (bNothingElse && !(m_nRecalc & LRF_SCAN)) {
        // "1e5" alone marks the line as scientific, and "1e5+2" does not. A reference scan leaves
        // this flag unset too.
        m_nState |= LSF_SCIENTIFIC;
    } else {
        m_nState |= LSF_NOT_EXPONENT_FORM;
    }
}

void CSheetLine::NoteReferenceTerm()
{
    const bool bNothingElse = (m_nState & (LSF_COMPOUND | LSF_MULTI_TERM | LSF_SINGLE_NUMBER)) == 0;
    if (bNothingElse) {
        // LSF_COMPOUND is set along with the comment flag so that a later term no longer finds the
        // state empty; it then goes through NoteCompound, which takes the comment flag away again.
        m_nState |= LSF_SHOWS_REF_COMMENT | LSF_COMPOUND;
    } else {
        NoteCompound();
    }
    m_nState |= LSF_NOT_EXPONENT_FORM;
}

// ---- EvaluateText and ConvertSeparators ---------------------------------------------------------

SHORT CSheetLine::EvaluateText(SHORT* pStart, SHORT* pEnd, double* pValue)
{
    return EvaluateNumberText(FALSE, pStart, pEnd, pValue);
}

SHORT CSheetLine::ConvertSeparators()
{
    const SHORT nResult = EvaluateNumberText(TRUE, nullptr, nullptr, nullptr);
    // Set whether or not the text parsed without an error.
    m_pDoc->m_bConvertedOnLoad = TRUE;
    // Conversion computes nothing, so the display is made again from the value the line already
    // holds. A display that starts with "ERR" is left as it is.
    if (m_strNumberDisplay.Left(3) != "ERR")
        FormatValue(m_dValue);
    return nResult;
}

// Strips blanks and a leading apostrophe, lets ScanParentheses cut off the tape parentheses, runs
// ParseSpan over what remains and translates the error position back into the whole text. With
// bConvert it computes no value and instead rewrites the separators in m_strNumber. The out
// pointers may be null, and *pValue is written only when the text is valid.
SHORT CSheetLine::EvaluateNumberText(BOOL bConvert, SHORT* pStart, SHORT* pEnd, double* pValue)
{
    const CString strText = m_strNumber; // stays put while references re-enter the evaluator
    const int nLength = strText.GetLength();
    // This return comes before any flag or out parameter is touched.
    if (nLength > MAX_NUMBER_TEXT)
        return SHORT(MAX_NUMBER_TEXT);
    const char* p = strText.c_str();

    int nOffset = 0;
    while (nOffset < nLength && IsBlank(p[nOffset]))
        ++nOffset;
    // A leading apostrophe marks the line as literal and is skipped; the text after it is
    // evaluated all the same.
    if (nOffset < nLength && p[nOffset] == '\'') {
        m_nState |= LSF_LITERAL;
        ++nOffset;
    } else {
        m_nState &= ~LSF_LITERAL;
    }

    int nEnd = 0, nStart = 0, nFirstUnmatched = -1;
    // The scan sees the text from nOffset on, so each position it gives back needs nOffset added.
    const SHORT nScan = ScanParentheses(p + nOffset, nLength - nOffset, nEnd, nStart, nFirstUnmatched);
    if (pStart)
        *pStart = SHORT(nOffset + nStart);
    if (pEnd)
        *pEnd = SHORT(nOffset + nEnd);
    // The bounds have been handed out by now even though the scan failed, while the evaluation
    // flags below still have their earlier values.
    if (nScan >= 0)
        return SHORT(nScan + nOffset);

    // The context is declared before the scope so that it is destroyed after it: the line's
    // pointer is put back while the context still exists.
    LineEvalContext context;
    context.pBase = p;
    LineEvalScope scope(*this, &context);
    // Read before the state is masked below, because a line from the calculator gets this flag
    // back after a successful evaluation.
    const DWORD nScientificBefore = m_nState & LSF_SCIENTIFIC;
    // Clearing LRF_TOP_LEVEL_DONE lets the first span with text in it handle the "=" signs once.
    m_nRecalc &= ~(LRF_TOP_LEVEL_DONE | LRF_REF_ERROR);
    // With LRF_FOLLOW_DIRTY off, ReadReferencedValue takes the stored values of other lines
    // without recalculating them. The flag is set again on both ways out, normal return and
    // exception.
    if (bConvert)
        m_nRecalc |= LRF_CONVERT_SEPARATORS;
    else
        m_nRecalc &= ~LRF_FOLLOW_DIRTY;
    m_nState &= LSF_EVALUATION_KEEP;
    m_nState |= LSF_EVALUATING;

    double dValue = 0;
    int nResult;
    try {
        nResult = ParseSpan(p + nOffset + nStart, nEnd - nStart, dValue);
    } catch (...) {
        // The same clean-up as after a normal return. If LRF_CONVERT_SEPARATORS stayed set,
        // Computes() would be false at the next evaluation too, which does not clear that flag
        // itself.
        m_nRecalc |= LRF_FOLLOW_DIRTY;
        m_nRecalc &= ~LRF_CONVERT_SEPARATORS;
        m_nState &= ~LSF_EVALUATING;
        throw;
    }
    if (nResult < 0) {
        // Parsing plain digits clears the scientific flag; a line filled by the calculator keeps
        // the setting it had before.
        if (m_nState & LSF_FROM_CALCULATOR)
            m_nState = (m_nState & ~LSF_SCIENTIFIC) | nScientificBefore;
        if (pValue)
            *pValue = dValue;
    } else {
        m_nState &= ~LSF_HAS_REFS;
        // ParseSpan counts from the start of its own span. In "  (2+*3" it reports 2 for the "*";
        // adding 2 blanks and 1 tape parenthesis gives index 5 of the text.
        nResult += nOffset + nStart;
    }
    m_nRecalc |= LRF_FOLLOW_DIRTY;
    m_nRecalc &= ~LRF_CONVERT_SEPARATORS;
    m_nState &= ~LSF_EVALUATING;

    if (bConvert && !context.rewrites.empty()) {
        std::string s(strText.view());
        // Highest position first, so that dropping a byte does not shift the places still to be
        // changed. When "MAX(1.234;5)" becomes "MAX(1234,5)", the ";" at 9 is replaced before the
        // "." at 5 is erased.
        std::sort(context.rewrites.begin(), context.rewrites.end(),
                  [](const LineEvalContext::Rewrite& a, const LineEvalContext::Rewrite& b) { return a.nAt > b.nAt; });
        for (const auto& r : context.rewrites) {
            if (r.chNew == 0)
                s.erase(std::size_t(r.nAt), 1);
            else
                s[std::size_t(r.nAt)] = r.chNew;
        }
        m_strNumber = CString(std::move(s));
    }
    return SHORT(nResult);
}

// ---- parentheses ----------------------------------------------------------------------------------

SHORT CSheetLine::ScanParentheses(const char* pText, int nLength, int& nEnd, int& nStart, int& nFirstUnmatched)
{
    // Finds surplus parentheses at the two ends and sets nStart and nEnd to the expression between
    // them. "((2+3)" has one "(" too many: nStart is 1, the balance 1 and the enclosing count 1.
    // "2+3)" has one ")" too many: nEnd is 3 and the balance -1. Returns -1, or the position where
    // the parentheses cannot be explained this way.
    m_nParenBalance = 0;
    m_nEnclosingParens = 0;
    nStart = 0;
    nEnd = nLength;
    nFirstUnmatched = -1;

    int i = 0;
    while (i < nLength && IsBlank(pText[i]))
        ++i;
    // A blank text is valid and has no parentheses to count.
    if (i == nLength)
        return -1;

    // Leading "(" (blanks between them allowed), and where the n-th one ends.
    std::vector<int> leading;
    while (i < nLength && (pText[i] == '(' || IsBlank(pText[i]))) {
        if (pText[i] == '(')
            leading.push_back(i);
        ++i;
    }
    const int nAfterLeading = i;
    const int L = int(leading.size());

    // The leading parentheses are already counted, so the walk below starts behind them.
    int nBalance = L;
    for (int k = nAfterLeading; k < nLength; k = SkipItem(pText, k, nLength)) {
        if (pText[k] == '(') {
            ++nBalance;
        } else if (pText[k] == ')') {
            // The first place where the balance drops below 0 is kept. "2)+(3" also gets there but
            // ends at 0 and passes this scan; the evaluator then rejects it.
            if (--nBalance < 0 && nFirstUnmatched < 0)
                nFirstUnmatched = k;
        }
    }
    // The run of ")" and blanks at the very end.
    int nTrailStart = nLength;
    int nTrailing = 0;
    // Stops at nAfterLeading, so a text of nothing but "(" and blanks has no trailing run.
    while (nTrailStart > nAfterLeading && (pText[nTrailStart - 1] == ')' || IsBlank(pText[nTrailStart - 1]))) {
        if (pText[nTrailStart - 1] == ')')
            ++nTrailing;
        --nTrailStart;
    }

    const int n = nBalance;
    if (n == 0) {
        m_nEnclosingParens = WORD(L);
    } else if (n < 0) {
        // Surplus ")" count as tape parentheses only in the closing run. In "2)+3" the unmatched
        // one is at 1, before the run, so the text fails at 0.
        if (nFirstUnmatched < nTrailStart)
            return 0;
        nEnd = nFirstUnmatched;
        // n is negative here, so this subtracts the surplus: "(2+3))" has two trailing, one of
        // them surplus, and one remains.
        m_nEnclosingParens = WORD(nTrailing + n);
    } else {
        // Surplus "(" must be among the leading ones. "2+(3" has none in front, so it fails at its
        // end, where the ")" is due.
        if (L < n)
            return SHORT(nLength);
        // The outermost n parentheses are the tape's. With L == n the blanks behind the last one
        // are skipped as well; otherwise the expression starts right after the n-th.
        nStart = (L == n) ? nAfterLeading : leading[std::size_t(n - 1)] + 1;
        m_nEnclosingParens = WORD(L - n);
    }
    m_nParenBalance = SHORT(std::clamp(n, -32767, 32767));
    return -1;
}

// ---- operators ------------------------------------------------------------------------------------

void ExprSpan::FindOperators(char chClass, std::vector<ExprOperator>& ops) const
{
    // Collects, from left to right, the operators of one class that lie outside groups and
    // reference tokens. A minus that is a sign is left out, so that it stays with its operand. The
    // caller's vector is emptied first and can be used again for the next class.
    ops.clear();
    const char* t = m_pText;
    bool bFirst = true;
    bool bAfterToken = false;
    bool bAfterOperator = false;
    int i = m_nStart;
    while (i < m_nEnd) {
        const char ch = t[i];
        if (IsBlank(ch)) {
            ++i;
            continue;
        }
        if (ch == LINE_REF_TOKEN_MARK) {
            i = SkipItem(t, i, m_nEnd);
            bFirst = false;
            // After a token the sign tests are skipped: the bytes before a "+" or "-" then belong
            // to the token and must not be read as the start of an exponent.
            bAfterToken = true;
            bAfterOperator = false;
            continue;
        }
        if (ch == '(') {
            const int nClose = MatchParen(t, i, m_nEnd);
            // A "(" without its partner hides the rest of the span; ParseTerm reports it later.
            i = nClose < 0 ? m_nEnd : nClose + 1;
            bFirst = false;
            bAfterToken = false;
            bAfterOperator = false;
            continue;
        }
        bool bCandidate = false;
        if (chClass == '+' && (ch == '+' || ch == '-')) {
            // A "-" is a sign when it comes first or follows an operator, as in "2*-3". A "+" has
            // no such use, so "+5" yields an operator without a left operand. Either one belongs
            // to the number in "2e-3", where a digit or separator stands before the "e" and a
            // digit after the sign.
            bool bSign = false;
            if (!bAfterToken) {
                if (bFirst && ch == '-')
                    bSign = true;
                else if (ch == '-' && bAfterOperator)
                    bSign = true;
                else if (i >= 2 && (t[i - 1] == 'e' || t[i - 1] == 'E') &&
                         (IsDigit(t[i - 2]) || t[i - 2] == m_chDecimal || t[i - 2] == m_chThousands) && i + 1 < m_nEnd &&
                         IsDigit(t[i + 1]))
                    bSign = true;
            }
            bCandidate = !bSign;
            if (bCandidate)
                ops.push_back({i, 1, ch});
        } else if (chClass == '*' && (ch == '*' || ch == '/')) {
            bCandidate = true;
            // Two adjacent slashes become one remainder operator: "7//4" yields a single entry of
            // length 2. A third slash starts a new entry, because the last one is no longer "/".
            if (ch == '/' && !ops.empty() && ops.back().m_chOp == '/' && ops.back().m_nAt == i - 1) {
                ops.back().m_nLen = 2;
                ops.back().m_chOp = 'r';
            } else {
                ops.push_back({i, 1, ch});
            }
        } else if (chClass == '^' && ch == '^') {
            bCandidate = true;
            ops.push_back({i, 1, ch});
        }
        // Tested for each plain character, whatever class is being collected, since a minus after
        // "*" is a sign in the "+" pass too. Blanks do not reach this line, so "2 * -3" works the
        // same way.
        bAfterOperator = InClass(m_pCharClasses, ch, CC_OPERATOR);
        bAfterToken = false;
        bFirst = false;
        ++i;
    }
}

// Splits the span at the last operator of the class, which suits operators that group from the
// left. For a remainder, m_chOp and m_chBeforeOp are both "/": "7//4" gives a left end of 1 and a
// right start of 3. The members are untouched when nothing is found.
BOOL ExprSpan::FindOperator(char chClass)
{
    std::vector<ExprOperator> ops;
    FindOperators(chClass, ops);
    if (ops.empty())
        return FALSE;
    const ExprOperator& op = ops.back();
    m_nLeftEnd = op.m_nAt;
    m_nRightStart = op.m_nAt + op.m_nLen;
    m_chOp = op.m_chOp == 'r' ? '/' : op.m_chOp;
    m_chBeforeOp = op.m_chOp == 'r' ? '/' : (op.m_nAt > 0 ? m_pText[op.m_nAt - 1] : 0);
    return TRUE;
}

BOOL ExprSpan::ParseLineRef()
{
    const char* t = m_pText;
    if (m_nEnd - m_nStart < 2)
        return FALSE;
    const int nColumn = ColumnOfLetter(t[m_nStart]);
    if (nColumn == 0 || !IsDigit(t[m_nStart + 1]))
        return FALSE;
    int i = m_nStart + 1;
    long nLine = 0;
    while (i < m_nEnd && IsDigit(t[i])) {
        // Capped at 100000 so that a long run of digits cannot overflow before the range check.
        nLine = std::min(nLine * 10 + (t[i] - '0'), 100000L);
        ++i;
    }
    while (i < m_nEnd && IsBlank(t[i]))
        ++i;
    if (i != m_nEnd || nLine < 1 || nLine > MAX_LINE_NUMBER)
        return FALSE;
    m_nRefColumn = WORD(nColumn);
    m_nRefLine = WORD(nLine);
    return TRUE;
}

// ---- the recursive evaluator ------------------------------------------------------------------------

SHORT CSheetLine::ParseExpression(const char* pText, int nLength, double& dValue)
{
    // Callers can come here without EvaluateNumberText, when the line has no context yet; one is
    // then made for this call. The scope is declared second so that it is undone first.
    std::optional<LineEvalContext> local;
    std::optional<LineEvalScope> scope;
    if (!m_pEval) {
        local.emplace();
        local->pBase = pText;
        scope.emplace(*this, &*local);
    }
    return SHORT(ParseSpan(pText, nLength, dValue));
}

// Parses one span and returns -1, or an error position counted from pText. It trims blanks,
// handles the outer "=" signs once, splits at the weakest operators it finds, and passes a span
// without operators to ParseTerm. LSF_PERCENT afterwards tells the caller whether this span was a
// percent term.
int CSheetLine::ParseSpan(const char* pText, int nLength, double& dValue)
{
    dValue = 0;
    if (m_pEval->nDepth >= MAX_EVAL_DEPTH)
        return 0;
    // The count goes down on each way out, exceptions included.
    struct DepthGuard {
        int& n;
        explicit DepthGuard(int& r) : n(r) { ++n; }
        ~DepthGuard() { --n; }
    } depth(m_pEval->nDepth);

    int b = 0, e = nLength;
    while (b < e && IsBlank(pText[b]))
        ++b;
    // A blank span is valid and worth 0. Callers for which a missing operand is an error have to
    // test for it before they call.
    if (b == e) {
        if (!(m_nState & LSF_HAS_TEXT))
            m_nState |= LSF_NO_VALUE;
        m_nState &= ~LSF_PERCENT;
        return -1;
    }
    m_nState |= LSF_HAS_TEXT;
    // Token bytes are never blanks, so a trailing token is never cut into.
    while (e > b && IsBlank(pText[e - 1]))
        --e;

    if (!(m_nRecalc & LRF_TOP_LEVEL_DONE)) {
        m_nRecalc |= LRF_TOP_LEVEL_DONE;
        // A lone "=" is accepted as a single number with the value 0.
        if (e - b == 1 && pText[b] == '=') {
            m_nState |= LSF_LONE_EQUALS | LSF_SINGLE_NUMBER;
            m_nState &= ~LSF_PERCENT;
            return -1;
        }
        // A closing "=" asks for the formula to be shown, while an opening one is merely skipped.
        // "=2+3=" is parsed as "2+3" with LSF_SHOWS_FORMULA set.
        if (pText[e - 1] == '=') {
            --e;
            m_nState |= LSF_SHOWS_FORMULA;
            while (e > b && IsBlank(pText[e - 1]))
                --e;
        }
        if (b < e && pText[b] == '=') {
            ++b;
            while (b < e && IsBlank(pText[b]))
                ++b;
        }
        if (b == e) {
            m_nState &= ~LSF_PERCENT;
            return -1;
        }
    }

    ExprSpan span;
    span.m_pText = pText;
    span.m_nLength = nLength;
    span.m_nStart = b;
    span.m_nEnd = e;
    span.m_chDecimal = SheetDecimal();
    span.m_chThousands = SheetThousands();
    span.m_pCharClasses = m_pEval->classes;
    std::vector<ExprOperator> ops;
    // Weakest class first: "2+3*4" splits at "+", and the operand "3*4" splits at "*" one level
    // down. A sign is not an operator here, so "-2^2" splits at "^" and gives (-2)^2 = 4.
    for (char chClass : {'+', '*', '^'}) {
        span.FindOperators(chClass, ops);
        if (!ops.empty())
            return ParseChain(pText, b, e, ops, dValue);
    }

    // A trailing "%" makes a percent term (token bytes are never "%").
    bool bPercent = false;
    if (pText[e - 1] == '%') {
        bPercent = true;
        --e;
        while (e > b && IsBlank(pText[e - 1]))
            --e;
        // A "%" with nothing before it is an error.
        if (b == e)
            return b;
    }
    const int nResult = ParseTerm(pText, b, e, dValue);
    if (nResult >= 0)
        return nResult;
    if (bPercent) {
        // "5%" gives 0.05 with LSF_PERCENT set. A group clears the flag again on its way out, so
        // "200+5%" is 210 but "200+(5%)" is 200.05.
        if (Computes())
            dValue *= 0.01;
        m_nState |= LSF_PERCENT;
    } else {
        m_nState &= ~LSF_PERCENT;
    }
    return -1;
}

// Computes operators of one class from left to right, with dLeft as the running result: "10-4-3"
// is 3 and "2^3^2" is 8^2 = 64. Operator positions and returned errors count from pText, so b or
// nRightStart is added to what ParseSpan reports.
int CSheetLine::ParseChain(const char* pText, int b, int e, const std::vector<ExprOperator>& ops, double& dValue)
{
    // An operator first in the span has no left operand.
    if (ops.front().m_nAt == b)
        return b;
    NoteCompound();

    double dLeft = 0;
    int r = ParseSpan(pText + b, ops.front().m_nAt - b, dLeft);
    if (r >= 0)
        return r + b;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const ExprOperator& op = ops[k];
        const int nRightStart = op.m_nAt + op.m_nLen;
        const int nRightEnd = k + 1 < ops.size() ? ops[k + 1].m_nAt : e;
        // ParseSpan would take a blank operand for 0, so "2+" has to be caught here. nFirst also
        // serves as the position for a bad divisor or exponent: "6/0" fails at 2.
        int nFirst = nRightStart;
        while (nFirst < nRightEnd && IsBlank(pText[nFirst]))
            ++nFirst;
        if (nFirst == nRightEnd)
            return nRightStart; // the end of the span that the operator closes
        double dRight = 0;
        r = ParseSpan(pText + nRightStart, nRightEnd - nRightStart, dRight);
        if (r >= 0)
            return r + nRightStart;
        // Has to be read right after the right operand, because the next ParseSpan overwrites the
        // flag.
        const bool bRightPercent = (m_nState & LSF_PERCENT) != 0;
        if (!Computes())
            continue;
        switch (op.m_chOp) {
        case '+':
            // A percentage is taken of the running result: "200+10%" is 200 + 200 * 0.1 = 220.
            // With the other operators it is simply the fraction.
            dLeft = bRightPercent ? dLeft + dLeft * dRight : dLeft + dRight;
            break;
        case '-':
            dLeft = bRightPercent ? dLeft - dLeft * dRight : dLeft - dRight;
            break;
        case '*':
            dLeft *= dRight;
            break;
        case '/':
            if (dRight == 0)
                return nFirst;
            dLeft /= dRight;
            break;
        case 'r':
            if (dRight == 0)
                return nFirst;
            // The remainder takes the sign of the left operand: "-7//4" is -3.
            dLeft = std::fmod(dLeft, dRight);
            break;
        case '^':
            // A negative base with a fractional exponent has no real result and is reported at the
            // start of the span; zero to a negative power is reported at the exponent.
            if (dLeft < 0 && dRight != std::floor(dRight))
                return b;
            if (dLeft == 0 && dRight < 0)
                return nFirst;
            dLeft = std::pow(dLeft, dRight);
            break;
        }
    }
    // A span split by operators is no percent term, whatever its last operand was.
    m_nState &= ~LSF_PERCENT;
    dValue = dLeft;
    return -1;
}

// Handles a span that is already trimmed, not empty, and free of operators outside groups. The
// first byte decides among sign, token, group, number, and reference or function.
int CSheetLine::ParseTerm(const char* pText, int b, int e, double& dValue)
{
    dValue = 0;
    const char ch = pText[b];

    // A sign binds tighter than every operator.
    if (ch == '-' && e - b > 1) {
        // Goes through ParseSpan again, so "--5" works and each sign counts towards the depth
        // limit.
        const int r = ParseSpan(pText + b + 1, e - b - 1, dValue);
        if (r >= 0)
            return r + b + 1;
        dValue = -dValue;
        return -1;
    }

    if (ch == LINE_REF_TOKEN_MARK) {
        DWORD nHandle = 0;
        // The token must fill the term exactly; text next to it without an operator is an error.
        if (e - b != LINE_REF_TOKEN_LENGTH || !DecodeLineRefToken(pText + b, e - b, nHandle))
            return b;
        // A scan looks for references still written as text, so a token is passed over.
        if (m_nRecalc & LRF_SCAN)
            return -1;
        CSheetLine* pLine = TokenLine(nHandle);
        if (!pLine)
            return b;
        NoteReferenceTerm();
        m_nState |= LSF_HAS_REFS;
        if (Computes())
            ReadReferencedValue(pLine, dValue);
        return -1;
    }

    if (ch == '(') {
        const int nClose = MatchParen(pText, b, e);
        if (nClose < 0)
            return b;
        // Something follows the group without an operator: "(2)(3)" fails at 3, the second "(".
        if (nClose != e - 1)
            return nClose + 1;
        int k = b + 1;
        while (k < nClose && IsBlank(pText[k]))
            ++k;
        // Caught here because ParseSpan would accept the blank inside as 0.
        if (k == nClose)
            return b;
        const int r = ParseSpan(pText + b + 1, nClose - b - 1, dValue);
        return r >= 0 ? r + b + 1 : -1;
    }

    if (IsDigit(ch) || ch == SheetDecimal())
        return ParseNumber(pText, b, e, dValue);

    if (InClass(m_pEval->classes, ch, CC_LETTER)) {
        ExprSpan span;
        span.m_pText = pText;
        span.m_nLength = e;
        span.m_nStart = b;
        span.m_nEnd = e;
        // Tried before functions. The two cannot be confused, as a reference holds nothing after
        // its digits but blanks, and a function needs a "(".
        if (span.ParseLineRef())
            return ParseReference(pText, b, e, span.m_nRefColumn, span.m_nRefLine, dValue);
        return ParseFunction(pText, b, e, dValue);
    }
    return b;
}

// Copies the number into c in C notation while checking its separators: with "," as decimal and
// "." as thousands, "1.234,5" becomes "1234.5". Any fault is reported at the number's start. Group
// sizes are not checked, so "1.2.34" reads as 1234.
int CSheetLine::ParseNumber(const char* pText, int b, int e, double& dValue)
{
    const char chDecimal = SheetDecimal();
    const char chThousands = SheetThousands();
    const bool bConvert = (m_nRecalc & LRF_CONVERT_SEPARATORS) != 0;
    std::string c;
    std::vector<LineEvalContext::Rewrite> rewrites;
    // bAfterSeparator rejects two separators in a row; bPoint rejects a second decimal sign and
    // any grouping behind the first.
    bool bPoint = false, bAfterSeparator = false;
    int i = b;
    for (; i < e; ++i) {
        const char ch = pText[i];
        if (IsDigit(ch)) {
            c += ch;
            bAfterSeparator = false;
        } else if (ch == chDecimal) {
            if (bPoint || bAfterSeparator)
                return b;
            bPoint = bAfterSeparator = true;
            c += '.';
            if (bConvert)
                rewrites.push_back({int(pText + i - m_pEval->pBase), TolvaApp() ? TolvaApp()->m_chDecimal : '.'});
        } else if (ch == chThousands) {
            if (bPoint || bAfterSeparator)
                return b;
            bAfterSeparator = true;
            // Inside an argument list, grouping is dropped on conversion when the computer's
            // thousands separator is its list separator: it would split the number in two.
            if (bConvert) {
                const CTolvaApp* pApp = TolvaApp();
                // Without an application object the computer's separators are taken as "." for
                // decimals and "," for thousands and lists.
                const char chNew = pApp ? pApp->m_chThousands : ',';
                const bool bSplits = m_pEval->nArgumentDepth > 0 && chNew == (pApp ? pApp->m_chList : ',');
                rewrites.push_back({int(pText + i - m_pEval->pBase), bSplits ? char(0) : chNew});
            }
        } else {
            break;
        }
    }
    bool bExponent = false;
    if (i < e && (pText[i] == 'e' || pText[i] == 'E')) {
        int j = i + 1;
        // An "e" at the very end is tolerated: "5e" reads as 5 and does not count as exponent
        // form. Once something follows it, there must be digits up to the end of the term, so
        // "5e+" is an error.
        if (j < e) {
            std::string strExp = "e";
            if (pText[j] == '+' || pText[j] == '-')
                strExp += pText[j++];
            const int nDigitsAt = j;
            while (j < e && IsDigit(pText[j]))
                strExp += pText[j++];
            if (j == nDigitsAt || j != e)
                return b;
            c += strExp;
            bExponent = true;
        }
        i = e;
    }
    if (i != e)
        return b;

    if (bConvert) {
        // The changes are handed over only now, so a malformed number contributes none.
        if (m_pEval)
            m_pEval->rewrites.insert(m_pEval->rewrites.end(), rewrites.begin(), rewrites.end());
        NoteNumberTerm(bExponent);
        return -1;
    }
    double v = 0;
    if (!ReadCNumber(c, v))
        return b;
    // NaN is not an error position: the text stays valid and the NaN passes on through the
    // arithmetic.
    if (bExponent && std::isfinite(v) && std::fabs(v) > MAX_EXPONENT_FORM)
        v = std::numeric_limits<double>::quiet_NaN();
    NoteNumberTerm(bExponent);
    dValue = v;
    return -1;
}

void CSheetLine::ReadReferencedValue(CSheetLine* pLine, double& dValue)
{
    dValue = 0;
    // The other line is recalculated only if this evaluation follows dirty lines and that line is
    // both dirty and dependent on further lines; otherwise its stored value is used.
    if ((m_nRecalc & LRF_FOLLOW_DIRTY) && (pLine->m_nRecalc & LRF_DIRTY) && (pLine->m_nState & LSF_HAS_REFS)) {
        const double dOld = pLine->m_dValue;
        if (pLine->Recalculate(FIELD_NUMBER, TRUE, FALSE) >= 0)
            return; // a referenced line that fails counts as 0
        // The display is renewed only when the recalculation changed the value.
        if (pLine->m_dValue != dOld)
            pLine->UpdateDisplay(FIELD_NUMBER, TRUE);
    }
    // The value is still taken, but the flag records on this line that it came from a line showing
    // an error.
    if (pLine->m_strNumberDisplay.Left(3) == "ERR")
        m_nRecalc |= LRF_REF_ERROR;
    dValue = pLine->m_dValue;
}

int CSheetLine::ParseReference(const char* pText, int b, int e, WORD nColumn, WORD nLine, double& dValue)
{
    dValue = 0;
    // Conversion does not look the line up, so a reference to a line that is absent passes here,
    // whereas evaluation rejects it.
    if (m_nRecalc & LRF_CONVERT_SEPARATORS) {
        NoteReferenceTerm();
        m_nState |= LSF_HAS_REFS;
        return -1;
    }
    LineRef line(m_pDoc->GetLineAt(nColumn, nLine));
    if (!line)
        return b;
    // A scan stops at the first reference it meets by returning its position as if it were an
    // error. LSF_REF_FOUND tells this from a real error, and m_refScan holds what was found; its
    // handle is 0 when just the position is wanted.
    if (m_nRecalc & LRF_SCAN) {
        LineRefScan& scan = m_pDoc->m_refScan;
        scan.m_nLength = e - b;
        scan.m_nLineNo = nLine;
        scan.m_nColumn = nColumn;
        scan.m_nHandle = (m_nRecalc & LRF_SCAN_POSITION) ? 0 : m_pDoc->GetLineHandle(line.get());
        m_nState |= LSF_REF_FOUND;
        // The link is made in both directions: this line lists the one it refers to, and that one
        // lists this line as a dependent.
        if (m_nState & LSF_TEXT_CHANGED) {
            AddReference(line.get());
            line->AddDependent(this);
        }
        return b;
    }
    NoteReferenceTerm();
    m_nState |= LSF_HAS_REFS;
    ReadReferencedValue(line.get(), dValue);
    return -1;
}

// ---- functions --------------------------------------------------------------------------------------

SHORT CSheetLine::ParseArguments(ExprArguments& args, const char* pText, int nLength, BOOL bAngle)
{
    // As in ParseExpression, a call from outside an evaluation gets a context of its own.
    std::optional<LineEvalContext> local;
    std::optional<LineEvalScope> scope;
    if (!m_pEval) {
        local.emplace();
        local->pBase = pText;
        scope.emplace(*this, &*local);
    }
    // Splits the text between a function's parentheses at the list separators and evaluates each
    // piece into args. Returns -1, or an error position counted from pText. With no argument the
    // count stays 0, which E(), PI() and PREV() require.
    args.m_nCount = 0;
    int k = 0;
    while (k < nLength && IsBlank(pText[k]))
        ++k;
    if (k == nLength)
        return -1; // "()" holds no argument at all

    const char chList = SheetList();
    const double dPi = Pi();
    struct ArgumentDepth {
        int& n;
        explicit ArgumentDepth(int& r) : n(r) { ++n; }
        ~ArgumentDepth() { --n; }
    } argumentDepth(m_pEval->nArgumentDepth);
    int nArgStart = 0;
    while (true) {
        // The argument runs to the next list separator outside nested parentheses.
        int nSep = nArgStart;
        // With ";" as list separator, "MAX(MIN(1;2);3)" splits at the second ";" alone; the first
        // is inside a nested group.
        int nDepth = 0;
        while (nSep < nLength) {
            const char ch = pText[nSep];
            if (ch == '(')
                ++nDepth;
            else if (ch == ')')
                --nDepth;
            else if (ch == chList && nDepth == 0)
                break;
            nSep = SkipItem(pText, nSep, nLength);
        }
        nSep = std::min(nSep, nLength);
        if (args.m_nCount == ExprArguments::MAX_ARGUMENTS)
            return SHORT(nArgStart);

        int b = nArgStart, e = nSep;
        while (b < e && IsBlank(pText[b]))
            ++b;
        while (e > b && IsBlank(pText[e - 1]))
            --e;
        double v = 0;
        const int nIndex = args.m_nCount;
        // An empty argument is recorded rather than refused here; ParseFunction turns it into an
        // error.
        args.m_bEmpty[nIndex] = (b == e);
        if (b < e) {
            double dScale = 1;
            if (bAngle) {
                // The unit letter covers the whole argument: "SIN(30+60D)" is the sine of 90
                // degrees. "100G" scales to 100 * pi * 0.005 = pi / 2, "R" leaves the value alone,
                // and no letter means degrees.
                const char chUnit = pText[e - 1];
                double dUnit = DEGREES_TO_UNITS;
                if (chUnit == 'D' || chUnit == 'd' || chUnit == 'G' || chUnit == 'g' || chUnit == 'R' || chUnit == 'r') {
                    // The letter must directly follow a value, so "90 D" and a bare "D" are
                    // errors.
                    if (e - 1 == b || IsBlank(pText[e - 2]))
                        return SHORT(b);
                    // 0 stands for radians and becomes a scale of 1 below.
                    dUnit = (chUnit == 'G' || chUnit == 'g') ? GRADIANS_TO_UNITS : (chUnit == 'R' || chUnit == 'r') ? 0 : DEGREES_TO_UNITS;
                    --e;
                }
                dScale = dUnit == 0 ? 1 : dPi * dUnit;
            }
            const int r = ParseSpan(pText + b, e - b, v);
            if (r >= 0)
                return SHORT(r + b);
            if (Computes())
                v *= dScale;
        }
        args.m_dValues[nIndex] = v;
        args.m_nCount = nIndex + 1;
        if (nSep >= nLength)
            break;
        if ((m_nRecalc & LRF_CONVERT_SEPARATORS) && m_pEval)
            m_pEval->rewrites.push_back({int(pText + nSep - m_pEval->pBase), TolvaApp() ? TolvaApp()->m_chList : ','});
        // A separator behind the last slot promises one argument too many, so this stops before
        // the arrays are overrun.
        if (args.m_nCount == ExprArguments::MAX_ARGUMENTS)
            return SHORT(nArgStart);
        nArgStart = nSep + 1;
    }
    return -1;
}

// Needs a name directly followed by "(" whose partner is the last byte of the term. It looks the
// name up without regard to case, evaluates the arguments and applies the function. A malformed or
// unknown name fails at its start; a wrong count or a value outside the domain fails just behind
// the "(", so "SQRT(-1)" fails at 5.
int CSheetLine::ParseFunction(const char* pText, int b, int e, double& dValue)
{
    dValue = 0;
    int nParen = b + 1;
    while (nParen < e && InClass(m_pEval->classes, pText[nParen], CC_NAME))
        ++nParen;
    if (nParen >= e || pText[nParen] != '(' || MatchParen(pText, nParen, e) != e - 1)
        return b;
    CString strName(pText + b, nParen - b);
    strName.MakeUpper();
    const FunctionInfo* pFunction = nullptr;
    for (const FunctionInfo& f : kFunctions) {
        if (strName == f.pszName) {
            pFunction = &f;
            break;
        }
    }
    if (!pFunction)
        return b;
    NoteCompound();

    // On the heap: a reference inside an argument can re-enter the evaluator for other lines, and
    // a frame per call level must stay small.
    const auto pArgs = std::make_unique<ExprArguments>();
    ExprArguments& args = *pArgs;
    const int nInside = nParen + 1;
    const SHORT r = ParseArguments(args, pText + nInside, e - 1 - nInside, pFunction->bAngle);
    if (r >= 0)
        return r + nInside;
    const int nError = nInside; // the character after "("
    if (args.m_nCount != pFunction->nArgs)
        return nError;
    for (int i = 0; i < args.m_nCount; ++i)
        if (args.m_bEmpty[i])
            return nError;
    // Noted before the Computes() test, so that scans and conversions record the use of PREV as
    // well.
    if (pFunction->id == FN_PREV)
        m_nState |= LSF_USES_PREV;
    if (!Computes())
        return -1;

    const double* a = args.m_dValues;
    // A value that cannot be shown (from the magnitude guard or an overflow) stays one, whatever
    // the function would make of it.
    for (int i = 0; i < args.m_nCount; ++i) {
        // Without this test a comparison with NaN would be false and quietly pick one of its
        // results.
        if (std::isnan(a[i])) {
            dValue = a[i];
            return -1;
        }
    }
    const double x = a[0];
    const double dPi = Pi();
    const double kDegrees = 180 / dPi, kGradians = 200 / dPi;
    // An inverse function's result in the unit its name asks for: the plain name gives degrees,
    // the G variant gradians, the R variant radians.
    auto angleUnit = [&](int nDegreesId, int nGradiansId) {
        return pFunction->id == nDegreesId ? kDegrees : pFunction->id == nGradiansId ? kGradians : 1.0;
    };
    double v = 0;
    switch (pFunction->id) {
    case FN_SQRT:
        if (x < 0)
            return nError;
        v = std::pow(x, 0.5);
        break;
    case FN_ROOT: {
        const double n = a[1];
        if (n == 0)
            return nError;
        // Odd whole roots are the ones that exist for negative numbers. pow gives NaN for a
        // negative base with a fractional exponent, so ROOT of -8 and 3 is computed as -pow(8,
        // 1/3), about -2.
        const bool bOddWhole = n == std::floor(n) && std::fabs(std::fmod(n, 2.0)) == 1.0;
        if (x < 0) {
            if (!bOddWhole)
                return nError;
            v = -std::pow(-x, 1 / n);
        } else {
            // The exponent 1/n would be negative here, which amounts to dividing by zero.
            if (x == 0 && n < 0)
                return nError;
            v = std::pow(x, 1 / n);
        }
        break;
    }
    case FN_LN:
        if (x <= 0)
            return nError;
        v = std::log(x);
        break;
    case FN_LOG:
        if (x <= 0)
            return nError;
        v = std::log10(x);
        break;
    case FN_SIN:
    case FN_COS:
    case FN_TAN: {
        // 82 * pi is 41 full turns, about 257.6, so taking the remainder leaves the sine, cosine
        // and tangent the same apart from rounding.
        double r2 = x;
        // Large angles lose their whole turns first, as the sheet has always done.
        if (std::fabs(std::trunc(r2)) >= 263)
            r2 = std::fmod(r2, 82 * dPi);
        v = pFunction->id == FN_SIN ? std::sin(r2) : pFunction->id == FN_COS ? std::cos(r2) : std::tan(r2);
        break;
    }
    case FN_SINH: v = std::sinh(x); break;
    case FN_COSH: v = std::cosh(x); break;
    case FN_TANH: v = std::tanh(x); break;
    case FN_ASIN:
    case FN_ASINR:
    case FN_ASING:
        if (x < -1 || x > 1)
            return nError;
        v = std::asin(x) * angleUnit(FN_ASIN, FN_ASING);
        break;
    case FN_ACOS:
    case FN_ACOSR:
    case FN_ACOSG:
        if (x < -1 || x > 1)
            return nError;
        v = std::acos(x) * angleUnit(FN_ACOS, FN_ACOSG);
        break;
    case FN_ATAN:
    case FN_ATANR:
    case FN_ATANG:
        v = std::atan(x) * angleUnit(FN_ATAN, FN_ATANG);
        break;
    case FN_ASINH:
    case FN_ASINHR:
    case FN_ASINHG:
        v = std::asinh(x) * angleUnit(FN_ASINH, FN_ASINHG);
        break;
    case FN_ACOSH:
    case FN_ACOSHR:
    case FN_ACOSHG:
        if (x < 1)
            return nError;
        v = std::acosh(x) * angleUnit(FN_ACOSH, FN_ACOSHG);
        break;
    case FN_ATANH:
    case FN_ATANHR:
    case FN_ATANHG:
        // The end points are excluded because the result is infinite there.
        if (x <= -1 || x >= 1)
            return nError;
        v = std::atanh(x) * angleUnit(FN_ATANH, FN_ATANHG);
        break;
    case FN_FACT: {
        if (x < 0)
            return nError;
        // A fraction is dropped, so 4.7 gives 4! = 24; 0 and 1 skip the loop and give 1.
        const double n = std::floor(x);
        v = 1;
        // Stops as soon as the product overflows, at k = 171, so a huge argument does not loop for
        // long.
        for (double k = 2; k <= n && std::isfinite(v); ++k)
            v *= k;
        break;
    }
    case FN_MIN: v = std::min(a[0], a[1]); break;
    case FN_MAX: v = std::max(a[0], a[1]); break;
    case FN_ABS: v = std::fabs(x); break;
    // The six comparisons return their third argument when the test holds and the fourth
    // otherwise. Both were evaluated beforehand, so an error in the one not chosen still fails the
    // whole call.
    case FN_LT: v = a[0] < a[1] ? a[2] : a[3]; break;
    case FN_LTE: v = a[0] <= a[1] ? a[2] : a[3]; break;
    case FN_GT: v = a[0] > a[1] ? a[2] : a[3]; break;
    case FN_GTE: v = a[0] >= a[1] ? a[2] : a[3]; break;
    case FN_EQ: v = a[0] == a[1] ? a[2] : a[3]; break;
    case FN_NE: v = a[0] != a[1] ? a[2] : a[3]; break;
    case FN_D2R: v = x * dPi * DEGREES_TO_UNITS; break;
    case FN_R2D: v = x * 180 / dPi; break;
    case FN_E: v = std::exp(1.0); break;
    case FN_PI: v = dPi; break;
    case FN_PREV: {
        // Without a previous operand line the result is 0. A line that closes tape parentheses has
        // a negative balance and gives its tape value instead of its own number.
        const CSheetLine* pPrev = m_pDoc->PrevOperandLine(this);
        v = pPrev ? (pPrev->m_nParenBalance < 0 ? pPrev->m_dTapeValue : pPrev->m_dValue) : 0.0;
        break;
    }
    }
    // The result is not tested for overflow here: an infinite value is handed on as a valid one.
    dValue = v;
    return -1;
}
