// Recalculation of a line's fields when they are committed: the number field's evaluation with
// its references rebuilt, the tape it belongs to and the lines that depend on it; dirty and
// error marking; the comment a lone reference shows; and the circular-reference warning.
#include <lines/SheetLine.h>

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/LineRecalc.h>
#include <platform/memory.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

BOOL SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A failed total closing levels shows "ERR" followed by one ")" per level.
BOOL IsErrDisplay(const CSheetLine* p) { return p->m_strNumberDisplay.Left(3) == "ERR"; }

// Not a literal formula: such a line's comment display is its own "=" value, not a comment.
BOOL NotLiteralFormula(const CSheetLine* p)
{
    return !(p->m_nState & LSF_LITERAL) || (p->m_nState & (LSF_NO_VALUE | LSF_SINGLE_NUMBER));
}

// The chain buffer keeps {column, line number} per line on the recalculation path.
BOOL PushChain(RecalcState& rs, WORD nColumn, WORD nLine)
{
    if (rs.m_bChainFailed)
        return FALSE;
    const int nNeeded = (rs.m_nChainEntries + 1) * int(sizeof(DWORD));
    if (nNeeded > rs.m_nChainBytes) {
        const std::size_t nBytes = std::size_t(rs.m_nChainBytes + CIRCULAR_CHAIN_STEP);
        void* p = AllocationAllowed(nBytes) ? std::realloc(rs.m_pChain, nBytes) : nullptr;
        if (!p) {
            // What the buffer holds stays for the message; nothing more is recorded.
            rs.m_bChainFailed = TRUE;
            return FALSE;
        }
        rs.m_pChain = static_cast<DWORD*>(p);
        rs.m_nChainBytes += CIRCULAR_CHAIN_STEP;
    }
    rs.m_pChain[rs.m_nChainEntries++] = MAKELONG(nColumn, nLine);
    return TRUE;
}

void PopChain(RecalcState& rs)
{
    if (rs.m_nChainEntries > 0)
        --rs.m_nChainEntries;
    if (rs.m_nChainEntries == 0)
        rs.m_bChainFailed = FALSE;
}

// A line's number is being recalculated: it is on the path (LRF_VISITING, the chain, the
// handle path) until the scope ends, whatever way it ends.
class VisitScope {
public:
    VisitScope(CSheetLine* pLine) : m_pLine(pLine), m_rs(pLine->m_pDoc->m_recalc)
    {
        m_pLine->m_nRecalc |= LRF_VISITING;
        m_bChained = PushChain(m_rs, pLine->m_nColumn, pLine->m_nLineNo);
        m_rs.m_path.push_back(pLine->m_pDoc->GetLineHandle(pLine));
        ++m_rs.m_nDepth;
        // Held for the whole recalculation, so dropping references cannot free it under us.
        ++m_pLine->m_nUseCount;
    }
    ~VisitScope()
    {
        --m_pLine->m_nUseCount;
        --m_rs.m_nDepth;
        if (!m_rs.m_path.empty())
            m_rs.m_path.pop_back();
        PopChainEntry();
        m_pLine->m_nRecalc &= ~LRF_VISITING;
    }
    void PopChainEntry()
    {
        if (m_bChained)
            PopChain(m_rs);
        m_bChained = FALSE;
    }
    VisitScope(const VisitScope&) = delete;
    VisitScope& operator=(const VisitScope&) = delete;

private:
    CSheetLine* m_pLine;
    RecalcState& m_rs;
    BOOL m_bChained;
};

// Clears recalculation bits on scope exit.
class ClearOnExit {
public:
    ClearOnExit(CSheetLine* pLine, DWORD nFlags) : m_pLine(pLine), m_nFlags(nFlags) {}
    ~ClearOnExit() { m_pLine->m_nRecalc &= ~m_nFlags; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    CSheetLine* m_pLine;
    DWORD m_nFlags;
};

// Clears state bits on scope exit.
class ClearStateOnExit {
public:
    ClearStateOnExit(CSheetLine* pLine, DWORD nFlags) : m_pLine(pLine), m_nFlags(nFlags) {}
    ~ClearStateOnExit() { m_pLine->m_nState &= ~m_nFlags; }
    ClearStateOnExit(const ClearStateOnExit&) = delete;
    ClearStateOnExit& operator=(const ClearStateOnExit&) = delete;

private:
    CSheetLine* m_pLine;
    DWORD m_nFlags;
};

// A line met again on its own recalculation path: the lines from its first visit on form the
// circle and keep their values; the first time in an edit, the user is told.
void NoteCircularReference(CSheetLine* pLine)
{
    CTolvaDoc* pDoc = pLine->m_pDoc;
    RecalcState& rs = pDoc->m_recalc;
    const DWORD nHandle = pDoc->GetLineHandle(pLine);
    auto it = std::find(rs.m_path.rbegin(), rs.m_path.rend(), nHandle);
    if (it != rs.m_path.rend()) {
        for (auto p = it.base() - 1; p != rs.m_path.end(); ++p)
            if (std::find(rs.m_circle.begin(), rs.m_circle.end(), *p) == rs.m_circle.end())
                rs.m_circle.push_back(*p);
    }

    if (!(pLine->m_nState & LSF_TEXT_CHANGED) || !(pLine->m_nState & LSF_EVALUATING) || rs.m_bCircularWarned)
        return;
    MessageBeep(0);
    rs.m_bCircularWarned = TRUE;
    if (rs.m_nChainEntries == 0)
        return;
    CString s("WARNING: You have a circular reference chain.\nCalculation results will be unreliable.\n\n"
              "The circular reference chain is:\n");
    // The circle runs from the line's own entry; lines above it on the path only led to it.
    const DWORD nEntry = MAKELONG(pLine->m_nColumn, pLine->m_nLineNo);
    int nFirst = 0;
    for (int i = rs.m_nChainEntries - 1; i >= 0; --i) {
        if (rs.m_pChain[i] == nEntry) {
            nFirst = i;
            break;
        }
    }
    for (int i = nFirst; i < rs.m_nChainEntries; ++i) {
        s += LinePositionText(LOWORD(rs.m_pChain[i]), HIWORD(rs.m_pChain[i]));
        s += " -> ";
    }
    s += LinePositionText(LOWORD(rs.m_pChain[nFirst]), HIWORD(rs.m_pChain[nFirst]));
    s += ".";
    // Shown once the recalculation has unwound: a modal box must not run its event loop over
    // half-updated lines.
    rs.m_strWarning = s;
    rs.m_bWarningPending = TRUE;
}

// A line on the current path that pLine reaches through its dirty references, if any.
CSheetLine* FindPathLineAmongReferences(CSheetLine* pLine)
{
    std::vector<CSheetLine*> stack{pLine};
    std::unordered_set<CSheetLine*> seen{pLine};
    while (!stack.empty()) {
        CSheetLine* p = stack.back();
        stack.pop_back();
        for (LineRefNode* n = p->m_pReferences; n; n = n->m_pNext) {
            CSheetLine* r = n->m_pLine;
            if (!r || !seen.insert(r).second)
                continue;
            if (r->m_nRecalc & LRF_VISITING)
                return r;
            if (r->m_nRecalc & LRF_DIRTY)
                stack.push_back(r);
        }
    }
    return nullptr;
}

void ShowPendingWarning(CTolvaDoc* pDoc)
{
    RecalcState& rs = pDoc->m_recalc;
    if (!rs.m_bWarningPending)
        return;
    rs.m_bWarningPending = FALSE;
    CString strText = rs.m_strWarning;
    rs.m_strWarning.Empty();
    CTolvaApp* pApp = TolvaApp();
    CTolvaView* pView = pApp ? pApp->m_pFocusView : nullptr;
    if (pView)
        pView->m_bModalBox = TRUE;
    AfxMessageBox(strText, MB_ICONEXCLAMATION);
    if (pView) {
        pView->m_bModalBox = FALSE;
        pView->m_bSelecting = FALSE;
    }
}

// Runs the dependents put off during this recalculation, each standing on the path it was put
// off from, so that a circle through them is still seen.
void DrainDeferred(CTolvaDoc* pDoc)
{
    RecalcState& rs = pDoc->m_recalc;
    for (std::size_t i = 0; i < rs.m_deferred.size(); ++i) {
        RecalcState::Deferred item = rs.m_deferred[i];
        CSheetLine* pLine = pDoc->ResolveLineHandle(item.nHandle);
        if (!pLine)
            continue;
        std::vector<CSheetLine*> marked;
        struct Unmark {
            std::vector<CSheetLine*>& lines;
            RecalcState& rs;
            ~Unmark()
            {
                for (CSheetLine* p : lines)
                    p->m_nRecalc &= ~LRF_VISITING;
                rs.m_path.clear();
            }
        } unmark{marked, rs};
        for (DWORD h : *item.path) {
            if (CSheetLine* p = pDoc->ResolveLineHandle(h)) {
                if (!(p->m_nRecalc & LRF_VISITING)) {
                    p->m_nRecalc |= LRF_VISITING;
                    marked.push_back(p);
                }
            }
        }
        rs.m_path = *item.path;
        ++pLine->m_nUseCount;
        LineRef hold(pLine);
        const double dOld = pLine->m_dValue;
        const CString strOld = pLine->m_strNumberDisplay;
        pLine->Recalculate(FIELD_NUMBER, item.bRepaint, TRUE);
        if (!SameValue(dOld, pLine->m_dValue) || strOld != pLine->m_strNumberDisplay)
            pLine->UpdateDisplay(FIELD_NUMBER, item.bRepaint);
    }
    rs.m_deferred.clear();
}

} // namespace

// ---- number texts -------------------------------------------------------------------------------

int LiteralTextStart(const CString& s)
{
    int i = 0;
    while (i < s.GetLength() && s[i] == ' ')
        ++i;
    return i < s.GetLength() && s[i] == '\'' ? i + 1 : 0;
}

void BoundsFromBalance(const CString& s, int nFrom, int nBalance, int& nStart, int& nEnd)
{
    nStart = nFrom;
    nEnd = s.GetLength();
    if (nBalance > 0) {
        int nSeen = 0;
        for (int i = nFrom; i < s.GetLength() && nSeen < nBalance; ++i) {
            if (s[i] == '(') {
                ++nSeen;
                nStart = i + 1;
            } else if (s[i] != ' ') {
                break;
            }
        }
    } else if (nBalance < 0) {
        int nSeen = 0;
        for (int i = s.GetLength() - 1; i >= nFrom && nSeen < -nBalance; --i) {
            if (s[i] == ')') {
                ++nSeen;
                nEnd = i;
            } else if (s[i] != ' ') {
                break;
            }
        }
    }
}

CString LinePositionText(WORD nColumn, WORD nLine)
{
    CString s;
    s.Format("%c%-i", char('A' + nColumn - 1), int(nLine));
    return s;
}

// ---- scope of one recalculation ---------------------------------------------------------------

RecalcScope::RecalcScope(CTolvaDoc* pDoc) : m_pDoc(pDoc)
{
    m_bOutermost = pDoc->m_recalc.m_nScopes++ == 0;
}

RecalcScope::~RecalcScope()
{
    RecalcState& rs = m_pDoc->m_recalc;
    if (m_bCounted)
        --rs.m_nScopes;
    if (m_bOutermost && m_bCounted) {
        // Left by an exception: nothing put off may run later against a changed sheet.
        rs.m_deferred.clear();
        rs.m_circle.clear();
        rs.m_path.clear();
    }
}

void RecalcScope::Finish()
{
    if (!m_bOutermost || !m_bCounted)
        return;
    RecalcState& rs = m_pDoc->m_recalc;
    DrainDeferred(m_pDoc);
    rs.m_circle.clear();
    --rs.m_nScopes;
    m_bCounted = FALSE;
    ShowPendingWarning(m_pDoc);
}

// ---- dependents ---------------------------------------------------------------------------------

namespace {

// Puts dependents that refer to other dependents of the same line after them, so that each one
// finds the lines it reads already recalculated instead of recalculating them from inside its
// own evaluation, which would nest once per line of a chain. Lines on a circle keep their order.
void OrderByReferences(CTolvaDoc* pDoc, std::vector<std::pair<DWORD, DWORD>>& deps)
{
    if (deps.size() < 2)
        return;
    std::unordered_map<const CSheetLine*, std::size_t> index;
    std::vector<CSheetLine*> lines(deps.size());
    for (std::size_t i = 0; i < deps.size(); ++i) {
        lines[i] = pDoc->ResolveLineHandle(deps[i].second);
        if (lines[i])
            index.emplace(lines[i], i);
    }
    std::vector<int> waiting(deps.size(), 0);
    BOOL bAny = FALSE;
    for (std::size_t i = 0; i < deps.size(); ++i) {
        if (!lines[i])
            continue;
        for (const LineRefNode* n = lines[i]->m_pReferences; n; n = n->m_pNext) {
            if (n->m_pLine && n->m_pLine != lines[i] && index.count(n->m_pLine)) {
                ++waiting[i];
                bAny = TRUE;
            }
        }
    }
    if (!bAny)
        return;
    std::vector<std::pair<DWORD, DWORD>> ordered;
    ordered.reserve(deps.size());
    std::vector<BOOL> done(deps.size(), FALSE);
    std::vector<std::size_t> ready;
    for (std::size_t i = deps.size(); i-- > 0;)
        if (waiting[i] == 0)
            ready.push_back(i);
    while (!ready.empty()) {
        const std::size_t i = ready.back();
        ready.pop_back();
        done[i] = TRUE;
        ordered.push_back(deps[i]);
        if (!lines[i])
            continue;
        for (const LineRefNode* n = lines[i]->m_pDependents; n; n = n->m_pNext) {
            auto it = n->m_pLine ? index.find(n->m_pLine) : index.end();
            if (it != index.end() && !done[it->second] && --waiting[it->second] == 0)
                ready.push_back(it->second);
        }
    }
    for (std::size_t i = 0; i < deps.size(); ++i)
        if (!done[i])
            ordered.push_back(deps[i]);
    deps.swap(ordered);
}

} // namespace

void RecalculateDependents(CSheetLine* pLine, BOOL bRepaint)
{
    CTolvaDoc* pDoc = pLine->m_pDoc;
    RecalcState& rs = pDoc->m_recalc;
    // A snapshot by handle: recalculating one dependent may change the list or free a line.
    std::vector<std::pair<DWORD, DWORD>> deps; // (position, handle)
    for (LineRefNode* n = pLine->m_pDependents; n; n = n->m_pNext)
        if (n->m_pLine)
            deps.emplace_back(MAKELONG(n->m_pLine->m_nLineNo, n->m_pLine->m_nColumn), pDoc->GetLineHandle(n->m_pLine));
    if (deps.empty())
        return;
    std::sort(deps.begin(), deps.end(), [](const auto& a, const auto& b) {
        return HIWORD(a.first) != HIWORD(b.first) ? HIWORD(a.first) < HIWORD(b.first) : LOWORD(a.first) < LOWORD(b.first);
    });
    OrderByReferences(pDoc, deps);
    if (rs.m_nDepth >= RECALC_NESTING_LIMIT) {
        auto path = std::make_shared<const std::vector<DWORD>>(rs.m_path);
        for (const auto& d : deps)
            rs.m_deferred.push_back({d.second, bRepaint, path});
        return;
    }
    for (const auto& d : deps) {
        CSheetLine* pDep = pDoc->ResolveLineHandle(d.second);
        if (!pDep)
            continue;
        ++pDep->m_nUseCount;
        LineRef hold(pDep);
        const double dOld = pDep->m_dValue;
        const CString strOld = pDep->m_strNumberDisplay;
        pDep->Recalculate(FIELD_NUMBER, bRepaint, TRUE);
        if (!SameValue(dOld, pDep->m_dValue) || strOld != pDep->m_strNumberDisplay)
            pDep->UpdateDisplay(FIELD_NUMBER, bRepaint);
    }
}

// ---- marking ------------------------------------------------------------------------------------

void CSheetLine::MarkDirty()
{
    if (m_nRecalc & LRF_MARKING)
        return;
    // Iterative: a chain of dependents may be as long as the sheet.
    std::vector<CSheetLine*> marked;
    struct Unmark {
        std::vector<CSheetLine*>& lines;
        ~Unmark()
        {
            for (CSheetLine* p : lines)
                p->m_nRecalc &= ~LRF_MARKING;
        }
    } unmark{marked};
    std::vector<CSheetLine*> stack{this};
    while (!stack.empty()) {
        CSheetLine* p = stack.back();
        stack.pop_back();
        if (p->m_nRecalc & LRF_MARKING)
            continue;
        p->m_nRecalc |= LRF_MARKING | LRF_DIRTY;
        marked.push_back(p);
        for (LineRefNode* n = p->m_pDependents; n; n = n->m_pNext)
            if (n->m_pLine && !(n->m_pLine->m_nRecalc & LRF_MARKING))
                stack.push_back(n->m_pLine);
    }
}

void CSheetLine::MarkError(BOOL bRepaint)
{
    if (m_nRecalc & LRF_MARKING_ERROR)
        return;
    m_nRecalc |= LRF_MARKING_ERROR;
    ClearOnExit guard(this, LRF_MARKING_ERROR);
    m_strNumberDisplay = "ERR";
    UpdateDisplay(FIELD_NUMBER, bRepaint);
    RecalculateDependents(this, bRepaint);
}

void CSheetLine::PropagateFieldText(int nField)
{
    if (nField < FIELD_OPERATOR || nField > FIELD_COMMENT || (m_nRecalc & LRF_PROPAGATING))
        return;
    auto text = [](CSheetLine* p, int f) -> CString& {
        return f == FIELD_OPERATOR ? p->m_strOp : f == FIELD_NUMBER ? p->m_strNumber : p->m_strComment;
    };
    auto display = [](CSheetLine* p, int f) -> CString& {
        return f == FIELD_OPERATOR ? p->m_strOpDisplay : f == FIELD_NUMBER ? p->m_strNumberDisplay : p->m_strCommentDisplay;
    };
    // Iterative, as a chain of lone references may run the length of the sheet.
    std::vector<CSheetLine*> guarded;
    struct Unguard {
        std::vector<CSheetLine*>& lines;
        ~Unguard()
        {
            for (CSheetLine* p : lines)
                p->m_nRecalc &= ~LRF_PROPAGATING;
        }
    } unguard{guarded};
    std::vector<CSheetLine*> work{this};
    m_nRecalc |= LRF_PROPAGATING;
    guarded.push_back(this);
    while (!work.empty()) {
        CSheetLine* pSrc = work.back();
        work.pop_back();
        const BOOL bValueAsComment = nField == FIELD_COMMENT && !NotLiteralFormula(pSrc) && pSrc->m_strComment.IsEmpty();
        for (LineRefNode* n = pSrc->m_pDependents; n; n = n->m_pNext) {
            CSheetLine* pDep = n->m_pLine;
            if (!pDep || (pDep->m_nRecalc & LRF_PROPAGATING) || !(pDep->m_nState & LSF_SHOWS_REF_COMMENT) ||
                !text(pDep, nField).IsEmpty())
                continue;
            if (bValueAsComment)
                display(pDep, nField).Empty();
            else
                display(pDep, nField) = display(pSrc, nField);
            pDep->UpdateDisplay(nField, TRUE);
            pDep->m_nRecalc |= LRF_PROPAGATING;
            guarded.push_back(pDep);
            work.push_back(pDep);
        }
    }
}

// ---- recalculation ------------------------------------------------------------------------------

namespace {

// The line a lone reference names.
CSheetLine* LoneReference(const CSheetLine* p)
{
    if (p->m_nState & LSF_REFS_ENCODED) {
        const CString& s = p->m_strNumber;
        for (int i = 0; i < s.GetLength(); ++i) {
            DWORD h = 0;
            if (DecodeLineRefToken(s.c_str() + i, s.GetLength() - i, h))
                return p->TokenLine(h);
        }
        return nullptr;
    }
    for (LineRefNode* n = p->m_pReferences; n; n = n->m_pNext)
        if (n->m_pLine)
            return n->m_pLine;
    return nullptr;
}

SHORT RecalculateNumberField(CSheetLine* self, BOOL bRepaint, BOOL bPropagate)
{
    RecalcState& rs = self->m_pDoc->m_recalc;
    if (self->m_nRecalc & LRF_VISITING) {
        NoteCircularReference(self);
        return -1;
    }

    // Reading a dirty line recalculates it first, from inside the reader's evaluation; a run of
    // such reads (a long circle, or dirty lines read before their turn) would nest once per
    // line. Past this depth the line keeps its value and stays dirty for its own turn.
    if (rs.m_nDepth >= RECALC_DEPTH_LIMIT) {
        // Whether the dirty lines it reads lead back onto the path: a circle too long to meet
        // by recursion is still reported, and its lines keep their values.
        if (CSheetLine* pRevisit = FindPathLineAmongReferences(self))
            NoteCircularReference(pRevisit);
        return -1;
    }

    VisitScope visit(self);
    const double dOld = self->m_dValue;

    // The literal's apostrophe.
    const int nFrom = LiteralTextStart(self->m_strNumber);
    if (nFrom > 0)
        self->m_nState |= LSF_LITERAL;
    else
        self->m_nState &= ~LSF_LITERAL;

    SHORT nPos = -1;
    int nStart = nFrom, nEnd = self->m_strNumber.GetLength();
    if (self->m_nState & LSF_TEXT_CHANGED) {
        // The references are rebuilt from the text: it must hold them as text for the scan.
        if (self->m_nState & LSF_REFS_ENCODED)
            self->RenderReferences();
        self->m_strTokens.Empty();
        self->m_pDoc->DropRelinkEntries(self);
        while (LineRefNode* n = self->m_pReferences) {
            if (n->m_pLine)
                n->m_pLine->RemoveDependent(self);
            self->DetachReference(n->m_pLine, DETACH_PLAIN, FALSE, FALSE, FALSE);
            if (self->m_pReferences == n) { // a node whose line has gone
                self->m_pReferences = n->m_pNext;
                delete n;
            }
        }
        self->m_nState &= ~LSF_HAS_REFS;
        int nUnmatched = -1;
        int nScanEnd = 0, nScanStart = 0;
        nPos = self->ScanParentheses(self->m_strNumber.c_str() + nFrom, self->m_strNumber.GetLength() - nFrom, nScanEnd, nScanStart, nUnmatched);
        if (nPos != -1) {
            nPos = SHORT(nPos + nFrom);
        } else {
            nStart = nFrom + nScanStart;
            nEnd = nFrom + nScanEnd;
        }
    } else {
        BoundsFromBalance(self->m_strNumber, nFrom, self->m_nParenBalance, nStart, nEnd);
    }

    const BOOL bWasLoneRef = (self->m_nState & LSF_SHOWS_REF_COMMENT) != 0;
    const BOOL bWasErr = IsErrDisplay(self);
    const DWORD nScientificBefore = self->m_nState & LSF_SCIENTIFIC;
    double dValue = dOld;
    if (nPos == -1) {
        ClearStateOnExit evaluating(self, LSF_EVALUATING);
        self->m_nState = (self->m_nState & LSF_EVALUATION_KEEP) | LSF_EVALUATING;
        self->m_nRecalc &= ~(LRF_TOP_LEVEL_DONE | LRF_REF_ERROR);
        SHORT nErr = self->ParseExpression(self->m_strNumber.c_str() + nStart, std::max(0, nEnd - nStart), dValue);
        if (nErr != -1) {
            self->m_nState &= ~LSF_HAS_REFS;
            nPos = SHORT(nErr + nStart);
        }
    }
    self->m_nState &= ~LSF_EVALUATING;
    self->m_nRecalc &= ~LRF_DIRTY;
    visit.PopChainEntry();

    const BOOL bUsesPrev = (self->m_nState & LSF_USES_PREV) != 0;
    const BOOL bReeval = (self->m_nRecalc & LRF_TAPE_REEVAL) != 0;
    const BOOL bTracing = self->m_pDoc->m_pTraceLine != nullptr;
    const BOOL bOnCircle = std::find(rs.m_circle.begin(), rs.m_circle.end(), self->m_nHandle) != rs.m_circle.end();
    // A text that parsed joins the lists of the lines it names even when one of them shows
    // "ERR", so that mending that line reaches self one.
    if (nPos == -1 && (self->m_nState & LSF_HAS_REFS) && (self->m_nState & LSF_TEXT_CHANGED)) {
        ClearStateOnExit byBalance(self, LSF_ENCODE_BY_BALANCE);
        self->m_nState |= LSF_ENCODE_BY_BALANCE;
        self->EncodeReferences();
    }

    BOOL bSucceeded = FALSE;
    BOOL bCommentChanged = FALSE;
    if ((nPos == -1 && !(self->m_nRecalc & LRF_REF_ERROR)) || (bUsesPrev && !bReeval)) {
        bSucceeded = TRUE;
        if ((self->m_nState & LSF_SHOWS_REF_COMMENT) && self->m_strComment.IsEmpty()) {
            CSheetLine* pRef = LoneReference(self);
            if (pRef && pRef->m_strCommentDisplay != self->m_strCommentDisplay &&
                (NotLiteralFormula(pRef) || !pRef->m_strComment.IsEmpty())) {
                self->m_strCommentDisplay = pRef->m_strCommentDisplay;
                self->UpdateDisplay(FIELD_COMMENT, bRepaint);
                bCommentChanged = TRUE;
            }
        }
        if (self->m_nState & LSF_FROM_CALCULATOR)
            self->m_nState = (self->m_nState & ~LSF_SCIENTIFIC) | nScientificBefore;
        if (bOnCircle) {
            // A line on a circle keeps the value it had.
            self->m_dValue = dOld;
        } else {
            self->FormatValue(nPos == -1 ? dValue : dOld);
        }
        if (!bTracing)
            self->m_nState &= ~LSF_TEXT_CHANGED;
    } else {
        if (nPos == -1 && !bTracing)
            self->m_nState &= ~LSF_TEXT_CHANGED; // the lists are built; only a referred line fails
        self->MarkError(bRepaint);
    }

    if (!bTracing && self->m_strComment.IsEmpty() && !self->m_strCommentDisplay.IsEmpty() && !(self->m_nState & LSF_SHOWS_REF_COMMENT) &&
        NotLiteralFormula(self)) {
        self->m_strCommentDisplay.Empty();
        self->UpdateDisplay(FIELD_COMMENT, bRepaint);
        if (bWasLoneRef)
            bCommentChanged = TRUE;
    }

    if (bPropagate) {
        if (bUsesPrev) {
            // The tape re-evaluates self line where it reaches it.
            self->m_nRecalc &= ~LRF_VISITING;
            struct Revisit {
                CSheetLine* p;
                ~Revisit() { p->m_nRecalc |= LRF_VISITING; }
            } revisit{self};
            self->m_pDoc->RecalculateTape(self, bRepaint);
        } else {
            self->m_pDoc->RecalculateTape(self, bRepaint);
        }
    }

    if (bUsesPrev && !bReeval)
        return nPos;
    if ((self->m_nRecalc & LRF_FORCE_DEPENDENTS) ||
        (!self->IsResultLine() && bSucceeded && (!SameValue(dOld, self->m_dValue) || bWasErr))) {
        RecalculateDependents(self, bRepaint);
    } else if (bCommentChanged) {
        self->PropagateFieldText(FIELD_COMMENT);
    }
    return nPos;
}

} // namespace

SHORT CSheetLine::Recalculate(int nField, BOOL bRepaint, BOOL bPropagate)
{
    RecalcScope scope(m_pDoc);
    SHORT nResult = -1;
    if (nField == FIELD_OPERATOR) {
        m_strOpDisplay = m_strOp;
        m_pDoc->RecalculateTape(this, bRepaint);
    } else if (nField == FIELD_COMMENT) {
        const BOOL bHadComment = !m_strCommentDisplay.IsEmpty();
        CSheetLine* pRef = (m_nState & LSF_SHOWS_REF_COMMENT) ? LoneReference(this) : nullptr;
        if (pRef && m_strComment.IsEmpty() && (NotLiteralFormula(pRef) || !pRef->m_strComment.IsEmpty()))
            m_strCommentDisplay = pRef->m_strCommentDisplay;
        else if (NotLiteralFormula(this) || !m_strComment.IsEmpty())
            m_strCommentDisplay = m_strComment;
        else
            FormatValue(m_dValue);
        PropagateFieldText(FIELD_COMMENT);
        // A line without a value ends a tape only while it shows no comment.
        if ((m_nState & LSF_NO_VALUE) && bHadComment != !m_strCommentDisplay.IsEmpty())
            m_pDoc->RecalculateTape(this, bRepaint);
    } else {
        nResult = RecalculateNumberField(this, bRepaint, bPropagate);
    }
    scope.Finish();
    return nResult;
}

