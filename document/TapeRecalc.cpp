// Tapes: runs of adjacent lines of one column evaluated like an adding-machine tape. A tape
// starts at a value line and applies each operator line to the running value in line order;
// leading "(" open nested sub-totals and trailing ")" close them; "=" lines show totals. Errors
// never stop a tape: the failed step records its code and leaves a NaN running value, so the
// next total shows "ERR".
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <lines/LineRecalc.h>
#include <lines/SheetLine.h>
#include <resources/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

RecalcState::~RecalcState()
{
    std::free(m_pChain);
}

namespace {

// A failed step leaves exactly this NaN, so every later step sees an invalid operand.
const double kTapeNaN = std::bit_cast<double>(0xFFF8000000000000ULL);

BOOL HasNumber(const CSheetLine* p) { return (p->m_nState & LSF_NUMBER_BLANK) == 0; }
BOOL IsPrevLine(const CSheetLine* p) { return p->m_nOp == LINEOP_NONE && (p->m_nState & LSF_USES_PREV); }
BOOL IsValueLine(const CSheetLine* p) { return p->m_nOp == LINEOP_NONE && HasNumber(p) && !IsPrevLine(p); }
// No operator, no number, but a comment: stepped over without ending the tape.
BOOL IsCommentOnly(const CSheetLine* p)
{
    return p->m_nOp == LINEOP_NONE && !HasNumber(p) && !p->m_strComment.IsEmpty() && !p->IsCommentLine();
}
BOOL IsBlankLine(const CSheetLine* p)
{
    return p->m_nOp == LINEOP_NONE && !HasNumber(p) && p->m_strComment.IsEmpty();
}
// An empty line, a comment line or a gap above pNext ends a tape.
BOOL Adjacent(const CSheetLine* pUpper, const CSheetLine* pLower)
{
    return pUpper && pLower && pLower->m_nLineNo == pUpper->m_nLineNo + 1;
}
// A failed total closing levels shows "ERR" followed by one ")" per level.
BOOL IsErrDisplay(const CSheetLine* p) { return p->m_strNumberDisplay.Left(3) == "ERR"; }

// Each open level is one nested evaluation; no sheet anyone types comes near this many.
constexpr int kMaxTapeLevels = 1000;

// The sub-totals a line opens (> 0) or closes (< 0), never more than its own text holds: a
// balance from a file or block is not trusted to bound the recursion on its own.
int TapeBalance(const CSheetLine* p)
{
    int n = std::clamp<int>(p->m_nParenBalance, -kMaxTapeLevels, kMaxTapeLevels);
    if (n == 0)
        return 0;
    const CString& s = p->m_strNumber;
    int nCount = 0;
    if (n > 0) {
        for (int i = 0; i < s.GetLength() && nCount < n; ++i) {
            char ch = s[i];
            if (ch == '(')
                ++nCount;
            else if (ch != ' ' && ch != '\'')
                break;
        }
        return nCount;
    }
    for (int i = s.GetLength() - 1; i >= 0 && nCount < -n; --i) {
        char ch = s[i];
        if (ch == ')')
            ++nCount;
        else if (ch != ' ')
            break;
    }
    return -nCount;
}

// Sets a recalculation bit for as long as the scope lasts.
class ScopedRecalcFlag {
public:
    ScopedRecalcFlag(CSheetLine* pLine, DWORD nFlag) : m_pLine(pLine), m_nFlag(nFlag)
    {
        m_bWasSet = (pLine->m_nRecalc & nFlag) != 0;
        pLine->m_nRecalc |= nFlag;
    }
    ~ScopedRecalcFlag()
    {
        if (!m_bWasSet)
            m_pLine->m_nRecalc &= ~m_nFlag;
    }
    ScopedRecalcFlag(const ScopedRecalcFlag&) = delete;
    ScopedRecalcFlag& operator=(const ScopedRecalcFlag&) = delete;

private:
    CSheetLine* m_pLine;
    DWORD m_nFlag;
    BOOL m_bWasSet;
};

// The error code and the probe results of a tape belong to that tape's own recalculation: a
// tape recalculated from inside another (a total referred to elsewhere, a PREV line's
// dependents) keeps its hands off the outer one's, and never probes.
class TapeResultsGuard {
public:
    TapeResultsGuard(CTolvaDoc* pDoc, BOOL bNested) : m_pDoc(pDoc), m_bNested(bNested)
    {
        if (!bNested)
            return;
        m_pTrace = pDoc->m_pTraceLine;
        m_dValue = pDoc->m_dTraceValue;
        m_dPrev = pDoc->m_dTracePrevValue;
        m_nDepth = pDoc->m_nTraceDepth;
        m_bReached = pDoc->m_bTraceReached;
        m_strTrace = pDoc->m_strTrace;
        m_bPending = pDoc->m_bTracePending;
        m_nError = pDoc->m_nTapeError;
        pDoc->m_pTraceLine = nullptr;
    }
    ~TapeResultsGuard()
    {
        if (!m_bNested)
            return;
        m_pDoc->m_pTraceLine = m_pTrace;
        m_pDoc->m_dTraceValue = m_dValue;
        m_pDoc->m_dTracePrevValue = m_dPrev;
        m_pDoc->m_nTraceDepth = m_nDepth;
        m_pDoc->m_bTraceReached = m_bReached;
        m_pDoc->m_strTrace = m_strTrace;
        m_pDoc->m_bTracePending = m_bPending;
        m_pDoc->m_nTapeError = m_nError;
    }
    TapeResultsGuard(const TapeResultsGuard&) = delete;
    TapeResultsGuard& operator=(const TapeResultsGuard&) = delete;

private:
    CTolvaDoc* m_pDoc;
    BOOL m_bNested;
    CSheetLine* m_pTrace = nullptr;
    double m_dValue = 0, m_dPrev = 0;
    int m_nDepth = 0;
    BOOL m_bReached = FALSE;
    CString m_strTrace;
    BOOL m_bPending = FALSE;
    WORD m_nError = 0;
};

// Tapes being evaluated right now, across all sheets (tapes nest only on the one thread).
int g_nTapesRunning = 0;

// Nested evaluations of all running tapes. Every line may open levels of its own, so a tape of
// many such lines (or tapes nested through totals referred to elsewhere) would nest once per
// level; past this many a line opens no further level, and the stack stays bounded.
constexpr int kMaxTapeNesting = 1000;
int g_nTapeNesting = 0;

class TapeNestingLevel {
public:
    TapeNestingLevel() { ++g_nTapeNesting; }
    ~TapeNestingLevel() { --g_nTapeNesting; }
    TapeNestingLevel(const TapeNestingLevel&) = delete;
    TapeNestingLevel& operator=(const TapeNestingLevel&) = delete;
};

// The levels a line opens, as many as its text holds while the nesting has room for them.
int OpenedLevels(const CSheetLine* p)
{
    return std::clamp(TapeBalance(p), 0, std::max(0, kMaxTapeNesting - g_nTapeNesting));
}

class TapeNesting {
public:
    TapeNesting() { ++g_nTapesRunning; }
    ~TapeNesting() { --g_nTapesRunning; }
    TapeNesting(const TapeNesting&) = delete;
    TapeNesting& operator=(const TapeNesting&) = delete;
};

} // namespace

// ---- where a tape starts and ends -----------------------------------------------------------

CSheetLine* CTolvaDoc::FindTapeStart(CSheetLine* pLine)
{
    if (!pLine || !GetColumn(pLine->m_nColumn))
        return pLine;
    CSheetLine* pCandidate = pLine;
    for (CSheetLine* p = pLine; p;) {
        if (p->IsCommentLine() || IsBlankLine(p))
            break;
        if (HasNumber(p)) {
            pCandidate = p;
            if (p->m_nOp == LINEOP_NONE && !IsPrevLine(p))
                break;
        }
        CSheetLine* pAbove = p->m_pPrevInColumn;
        if (!Adjacent(pAbove, p))
            break;
        p = pAbove;
    }
    return pCandidate;
}

CSheetLine* CTolvaDoc::NextOperandLine(CSheetLine* pLine)
{
    for (CSheetLine* p = pLine; p;) {
        CSheetLine* pBelow = p->m_pNextInColumn;
        if (!Adjacent(p, pBelow) || pBelow->IsCommentLine() || IsBlankLine(pBelow))
            return nullptr;
        if (pBelow->m_nOp != LINEOP_NONE || IsPrevLine(pBelow))
            return pBelow;
        if (!IsCommentOnly(pBelow))
            return nullptr; // a value line starts the next tape
        p = pBelow;
    }
    return nullptr;
}

CSheetLine* CTolvaDoc::PrevOperandLine(CSheetLine* pLine)
{
    if (!pLine || IsValueLine(pLine) || IsBlankLine(pLine) || pLine->IsCommentLine())
        return nullptr;
    for (CSheetLine* p = pLine; p;) {
        CSheetLine* pAbove = p->m_pPrevInColumn;
        if (!Adjacent(pAbove, p) || pAbove->IsCommentLine() || IsBlankLine(pAbove))
            return nullptr;
        if (!IsCommentOnly(pAbove))
            return pAbove;
        p = pAbove;
    }
    return nullptr;
}

CSheetLine* CTolvaDoc::NextLineBelow(CSheetLine* pLine, int nColumn, BOOL bAccept)
{
    if (!pLine)
        return nullptr;
    if (nColumn < 1)
        nColumn = pLine->m_nColumn;
    auto held = [](CSheetLine* p) {
        ++p->m_nUseCount;
        return p;
    };
    CSheetLine* p = pLine;
    for (;;) {
        CSheetLine* pNext = p->m_pNextInColumn;
        if (!Adjacent(p, pNext))
            return p->m_nLineNo >= SHEET_LINES ? nullptr : GetLineAt(nColumn, p->m_nLineNo + 1);
        if (!pNext->IsCommentLine())
            return held(pNext);
        BOOL bStepOver = pNext->m_nOp != LINEOP_NONE || (HasNumber(pNext) && IsPrevLine(pNext)) ||
                         (!HasNumber(pNext) && !pNext->m_strComment.IsEmpty()) ||
                         (IsBlankLine(pNext) && !bAccept);
        p = pNext;
        if (bStepOver)
            continue;
        // Entry never stops on a comment line: it goes on below the run of comment lines.
        for (;;) {
            CSheetLine* pAfter = p->m_pNextInColumn;
            if (!pAfter)
                return nullptr;
            if (!Adjacent(p, pAfter))
                return GetLineAt(nColumn, p->m_nLineNo + 1);
            if (!pAfter->IsCommentLine())
                return held(pAfter);
            p = pAfter;
        }
    }
}

// ---- the evaluation -----------------------------------------------------------------------------

int CTolvaDoc::RecalculateTape(CSheetLine* pLine, BOOL bRepaint)
{
    if (!pLine)
        return 0;
    CSheetLine* pStart = FindTapeStart(pLine);
    if (!pStart || (pStart->m_nRecalc & LRF_IN_TAPE))
        return 0;

    RecalcScope scope(this);
    TapeResultsGuard results(this, g_nTapesRunning > 0);
    TapeNesting nesting;
    // Holds the first line for the whole run: a recalculation reached from a total must not free it.
    ++pStart->m_nUseCount;
    LineRef hold(pStart);

    if (m_pTraceLine) {
        m_dTraceValue = 0;
        m_dTracePrevValue = 0;
        m_nTraceDepth = 0;
        m_bTraceReached = FALSE;
        m_bTracePending = FALSE;
        m_strTrace.Empty();
    }
    m_nTapeError = 0;

    int nResult;
    {
        ScopedRecalcFlag inTape(pStart, LRF_IN_TAPE);
        pStart->m_dTapeValue = pStart->m_dValue;
        double v = 0;
        CSheetLine* pNext = nullptr;
        int nClosing = 0;
        nResult = EvaluateTape(pStart, pNext, v, bRepaint, 0, OpenedLevels(pStart), TRUE, nClosing);
    }
    scope.Finish();
    return nResult;
}

namespace {

// Re-evaluates a PREV line where the tape reaches it, so that PREV reads this run's values.
void ReevaluatePrevLine(CSheetLine* p, BOOL bRepaint)
{
    ScopedRecalcFlag reeval(p, LRF_TAPE_REEVAL);
    p->Recalculate(FIELD_NUMBER, bRepaint, FALSE);
}

} // namespace

int CTolvaDoc::EvaluateTape(CSheetLine* pLine, CSheetLine*& pNext, double& v, BOOL bRepaint, int nPrecedence,
                            int nDepth, BOOL bTop, int& nClosing)
{
    nClosing = 0;
    TapeNestingLevel level;
    const BOOL bProbing = m_pTraceLine != nullptr;
    auto rank = [this](const CSheetLine* p) { return p->m_nOp < LINE_OPS ? m_precedence[p->m_nOp] : 3; };
    auto probeAbove = [this](const CSheetLine* p) { return m_pTraceLine && m_pTraceLine->m_nLineNo < p->m_nLineNo; };

    CSheetLine* h = nullptr;
    if (nDepth >= 1) {
        v = 0;
        int nTraceLength = m_strTrace.GetLength();
        int nTraceDepth = m_nTraceDepth;
        if (bProbing) {
            m_strTrace += "( ";
            ++m_nTraceDepth;
        }
        CSheetLine* pCur = nullptr;
        int nInner = 0;
        if (!EvaluateTape(pLine, pCur, v, bRepaint, 0, nDepth - 1, FALSE, nInner))
            return 0;
        if (bProbing && nInner < 0) {
            m_strTrace = m_strTrace.Left(nTraceLength);
            m_nTraceDepth = nTraceDepth;
        }
        if (!bTop && nInner < -1) {
            nClosing = nInner + 1;
            pNext = pCur;
            return 1;
        }
        if (bProbing && m_bTraceReached)
            return 0;
        if (!pCur) {
            pNext = nullptr;
            return 1;
        }
        h = pCur;
    } else if ((bTop && pLine->m_nOp != LINEOP_NONE) || pLine->IsResultLine() || nPrecedence) {
        h = pLine;
    } else {
        if (IsPrevLine(pLine))
            ReevaluatePrevLine(pLine, bRepaint);
        if (IsErrDisplay(pLine)) {
            SetLineError(pLine, IDS_ERR_INVALID_NUMBER, bRepaint);
            v = kTapeNaN;
        } else {
            v = pLine->m_dValue;
            pLine->m_dTapeValue = v;
        }
        h = NextOperandLine(pLine);
        if (!h) {
            pNext = nullptr;
            return 1;
        }
    }
    if (nDepth < 1 && bProbing && !pLine->IsResultLine()) {
        m_dTracePrevValue = m_dTraceValue;
        m_dTraceValue = v;
        if (pLine == m_pTraceLine)
            return 0;
    }

    for (;;) {
        BOOL bOwn = TRUE;
        BOOL bStop = FALSE;
        double operand;
        CSheetLine* n;
        const int nBalance = std::min(TapeBalance(h), OpenedLevels(h));

        // The operand: the line's own number, or the result of the sub-totals it opens.
        if (nBalance <= 0) {
            if (IsPrevLine(h))
                ReevaluatePrevLine(h, bRepaint);
            operand = h->m_dValue;
            n = NextOperandLine(h);
            if (!bTop && nBalance < 0) {
                bStop = TRUE;
                nClosing = nBalance;
                pNext = n;
            }
        } else {
            int nTraceLength = m_strTrace.GetLength();
            int nTraceDepth = m_nTraceDepth;
            if (bProbing) {
                m_strTrace += "( ";
                ++m_nTraceDepth;
            }
            operand = 0;
            int nInner = 0;
            if (!EvaluateTape(h, n, operand, bRepaint, 0, nBalance - 1, FALSE, nInner))
                return 0;
            if (bProbing && nInner < 0) {
                m_strTrace = m_strTrace.Left(nTraceLength);
                m_nTraceDepth = nTraceDepth;
            }
            bOwn = FALSE;
            if (!bTop && nInner < -1) {
                bStop = TRUE;
                nClosing = nInner + 1;
                pNext = n;
            } else if (bProbing && m_bTraceReached) {
                return 0;
            }
            if (!n) {
                bStop = TRUE;
                pNext = nullptr;
            }
        }

        if (bProbing) {
            if (h->IsArithmetic())
                m_bTracePending = TRUE;
            else if (h->IsResultLine())
                m_bTracePending = FALSE;
        }

        // Climbing: a higher-ranked line below applies to this operand first.
        if (n && !bStop && !h->IsResultLine() && h != m_pTraceLine && rank(n) > rank(h)) {
            CSheetLine* m = nullptr;
            int k = 0;
            if (!EvaluateTape(n, m, operand, bRepaint, 1, OpenedLevels(n), FALSE, k))
                return 0;
            bOwn = FALSE;
            if (!bTop && k < 0) {
                bStop = TRUE;
                nClosing = k + 1;
                pNext = m;
            } else if (bProbing && m_bTraceReached) {
                return 0;
            }
            if (!m) {
                bStop = TRUE;
                pNext = nullptr;
            }
            n = m;
        }
        // A run of higher-ranked lines ends before a lower-ranked one.
        if (n && !bStop && nPrecedence && rank(n) < rank(h)) {
            bStop = TRUE;
            pNext = n;
        }

        if (!HasNumber(h)) {
            h->m_dValue = 0;
            if (bOwn)
                operand = 0;
        }

        if (IsErrDisplay(h) && !h->IsResultLine()) {
            SetLineError(h, IDS_ERR_INVALID_NUMBER, bRepaint);
            v = kTapeNaN;
        } else {
            const BOOL bCheck = n && !probeAbove(n);
            const BOOL bValid = m_nTapeError == 0 || (std::isfinite(v) && std::isfinite(operand));
            auto invalid = [&] {
                SetLineError(h, IDS_ERR_INVALID_OPERAND, bRepaint);
                v = kTapeNaN;
            };
            auto fail = [&](WORD nCode) {
                SetLineError(h, nCode, bRepaint);
                v = kTapeNaN;
            };
            const BOOL bPercent = (h->m_nState & LSF_PERCENT) && bOwn;
            switch (h->m_nOp) {
            case LINEOP_NONE:
                if (m_nTapeError == 0 || std::isfinite(v)) {
                    v = h->m_dValue;
                    if (bRepaint)
                        h->UpdateDisplay(FIELD_NUMBER, TRUE);
                }
                break;
            case LINEOP_ADD:
                if (!bValid)
                    invalid();
                else
                    v = bPercent ? v + v * operand : v + operand;
                break;
            case LINEOP_SUBTRACT:
                if (!bValid)
                    invalid();
                else
                    v = bPercent ? v - v * operand : v - operand;
                break;
            case LINEOP_MULTIPLY:
                if (!bValid)
                    invalid();
                else
                    v = v * operand;
                break;
            case LINEOP_DIVIDE:
                if (!bValid)
                    invalid();
                else if (bCheck && operand == 0)
                    fail(IDS_ERR_DIVIDE_BY_ZERO);
                else
                    v = v / operand;
                break;
            case LINEOP_TOTAL:
                if (m_nTapeError != 0 && !std::isfinite(v)) {
                    SetLineError(h, m_nTapeError, bRepaint);
                    v = kTapeNaN;
                } else {
                    StoreTotal(h, v, bRepaint);
                }
                break;
            case LINEOP_REMAINDER:
                if (!bValid)
                    invalid();
                else if (bCheck && operand == 0)
                    fail(IDS_ERR_DIVIDE_BY_ZERO);
                else
                    v = std::fmod(v, operand);
                break;
            case LINEOP_POWER:
                if (!bValid)
                    invalid();
                else if (bCheck && v == 0 && operand < 0)
                    fail(IDS_ERR_DIVIDE_BY_ZERO);
                else if (bCheck && v < 0 && std::fabs(operand) - std::floor(std::fabs(operand)) != 0)
                    fail(IDS_ERR_INVALID_EXPONENT);
                else
                    v = std::pow(v, operand);
                break;
            case LINEOP_ROOT: {
                if (!bValid) {
                    invalid();
                    break;
                }
                const double a = std::fabs(operand);
                BOOL bNegated = FALSE;
                if (v < 0 && a - std::floor(a) == 0 && std::fmod(a, 2) == 1) {
                    v = -v;
                    bNegated = TRUE;
                }
                if (bCheck && v < 0)
                    fail(IDS_ERR_ROOT_NEGATIVE);
                else if (bCheck && operand == 0)
                    fail(IDS_ERR_ZERO_ROOT);
                else if (bCheck && v == 0 && operand < 0)
                    fail(IDS_ERR_INVALID_EXPONENT);
                else {
                    v = std::pow(v, 1 / operand);
                    if (bNegated)
                        v = -v;
                }
                break;
            }
            default: // LINEOP_INVALID and anything unknown
                fail(IDS_ERR_INVALID_OPERATOR);
                break;
            }
        }

        if (m_nTapeError == 0 && !std::isfinite(v) && (!bProbing || m_pTraceLine->m_nLineNo > h->m_nLineNo)) {
            SetLineError(h, IDS_ERR_NUMBER_TOO_LARGE, bRepaint);
            v = kTapeNaN;
        }
        if (bOwn)
            h->m_dTapeValue = v;
        if (bProbing) {
            m_dTracePrevValue = m_dTraceValue;
            m_dTraceValue = v;
            if (h == m_pTraceLine) {
                m_bTraceReached = TRUE;
                if (!bStop || nClosing >= 0)
                    return 0;
            }
        }
        if (bStop || !n) {
            pNext = n;
            return 1;
        }
        h = n;
    }
}

// ---- totals and errors ------------------------------------------------------------------------

void CTolvaDoc::StoreTotal(CSheetLine* pLine, double dValue, BOOL bRepaint)
{
    if (m_pTraceLine)
        return;
    const double dOld = pLine->m_dValue;
    const BOOL bWasErr = IsErrDisplay(pLine);
    pLine->m_dValue = dValue;
    pLine->FormatValue(dValue);
    const BOOL bIsErr = IsErrDisplay(pLine);
    if (!bIsErr) {
        pLine->m_strNumber = pLine->m_strNumberDisplay;
        pLine->m_strTokens.Empty();
        pLine->m_nState &= ~LSF_REFS_ENCODED;
        if (!pLine->m_strNumber.IsEmpty())
            pLine->m_nState &= ~(LSF_NUMBER_BLANK | LSF_NO_VALUE);
    }
    if (bRepaint)
        pLine->UpdateDisplay(FIELD_NUMBER, TRUE);
    const BOOL bSame = dOld == dValue || (std::isnan(dOld) && std::isnan(dValue));
    if (!bSame || bWasErr != bIsErr) {
        pLine->MarkDirty();
        pLine->m_nRecalc &= ~LRF_DIRTY;
        RecalculateDependents(pLine, bRepaint);
    }
}

void CTolvaDoc::SetLineError(CSheetLine* pLine, WORD nCode, BOOL bRepaint)
{
    m_nTapeError = nCode;
    if (!pLine->IsResultLine())
        return;
    pLine->MarkError(bRepaint);
    if (pLine->m_nParenBalance < 0)
        pLine->m_strNumberDisplay += CString(')', std::min<int>(-pLine->m_nParenBalance, MAX_TAPE_PARENS));
    pLine->m_nState &= ~LSF_NEGATIVE;
    pLine->UpdateDisplay(FIELD_NUMBER, bRepaint);
}
