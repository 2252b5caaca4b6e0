// References between lines: tokens in encoded number texts (a mark byte and a 28-bit handle
// that the sheet resolves, never a pointer), their text form, the reference and dependents
// lists with the use counts they hold, and what cut, copy and paste do to them.
#include <lines/SheetLine.h>

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/LineRecalc.h>

#include <algorithm>

namespace {

CString TokenString(DWORD nHandle)
{
    char token[LINE_REF_TOKEN_LENGTH];
    EncodeLineRefToken(nHandle, token);
    return CString(token, LINE_REF_TOKEN_LENGTH);
}

LineRefNode* FindNode(LineRefNode* pList, const CSheetLine* pLine)
{
    for (LineRefNode* n = pList; n; n = n->m_pNext)
        if (n->m_pLine == pLine)
            return n;
    return nullptr;
}

BOOL HasRelinkEntry(const CTolvaDoc* pDoc, const CSheetLine* pLine, DWORD nKey)
{
    for (const RelinkEntry* e = pDoc->m_pRelinkList; e; e = e->pNext)
        if (e->pLine == pLine && e->nKey == nKey)
            return TRUE;
    return FALSE;
}

// Rewrites every token of the text that holds nOld to hold nNew; TRUE when any did.
BOOL ReplaceTokenHandles(CString& s, DWORD nOld, DWORD nNew)
{
    // Old and new tokens have equal length, so the text is rewritten in place and positions stay
    // valid. Whole tokens are stepped over, so a handle byte is not taken for a mark.
    BOOL bAny = FALSE;
    for (int i = 0; i < s.GetLength();) {
        DWORD h = 0;
        if (DecodeLineRefToken(s.c_str() + i, s.GetLength() - i, h)) {
            if (h == nOld) {
                char token[LINE_REF_TOKEN_LENGTH];
                EncodeLineRefToken(nNew, token);
                for (int k = 0; k < LINE_REF_TOKEN_LENGTH; ++k)
                    s.SetAt(i + k, token[k]);
                bAny = TRUE;
            }
            i += LINE_REF_TOKEN_LENGTH;
        } else {
            ++i;
        }
    }
    return bAny;
}

// Keeps the classification an evaluation left on the line across the reference scans, which
// reclassify nothing (they pass over tokens), so a lone reference is still known as one.
constexpr DWORD kScanClears = ~DWORD(0xFFF667F5);

} // namespace

// ---- tokens ---------------------------------------------------------------------------------------

CSheetLine* CSheetLine::TokenLine(DWORD nHandle) const
{
    return nHandle ? m_pDoc->ResolveLineHandle(nHandle) : nullptr;
}

// Builds the readable text without changing the line: a token becomes the present position of its
// line, so a line that has moved shows its new place. A text that is not encoded is returned as it
// is.
CString CSheetLine::RenderedNumberText() const
{
    if (!(m_nState & LSF_REFS_ENCODED))
        return m_strNumber;
    CString out;
    const CString& s = m_strNumber;
    for (int i = 0; i < s.GetLength();) {
        DWORD h = 0;
        if (!DecodeLineRefToken(s.c_str() + i, s.GetLength() - i, h)) {
            out += s[i++];
            continue;
        }
        i += LINE_REF_TOKEN_LENGTH;
        if (const CSheetLine* p = TokenLine(h)) {
            out += LinePositionText(p->m_nColumn, p->m_nLineNo);
            continue;
        }
        // A line cut and not yet pasted still reads as the place it was cut from, as long as
        // the sheet can relink it.
        CString strText("ERREF");
        // Handle 0 skips the search and stays "ERREF". Otherwise a waiting node must match: its
        // handle is the token's, it names no line any more, and the sheet's relink list has its
        // former place.
        for (const LineRefNode* n = m_pReferences; h && n; n = n->m_pNext) {
            if (n->m_nCutHandle == h && !n->m_pLine &&
                HasRelinkEntry(m_pDoc, this, MakeLinePos(n->m_nCutLineNo, n->m_nCutColumn))) {
                strText = LinePositionText(n->m_nCutColumn, n->m_nCutLineNo);
                break;
            }
        }
        out += strText;
    }
    return out;
}

void CSheetLine::RenderReferences()
{
    if (!(m_nState & LSF_REFS_ENCODED))
        return;
    // m_strTokens is left alone, so EncodeReferences can later restore the tokens without parsing.
    m_strNumber = RenderedNumberText();
    m_nState &= ~LSF_REFS_ENCODED;
}

SHORT CSheetLine::EncodeReferences()
{
    // Tokens kept from an earlier encoding are simply put back. After a change of m_strNumber
    // alone, m_strTokens must therefore be emptied, or this would undo the change. The result is
    // -1 on success, otherwise the position of the parenthesis error in the whole number text.
    if (!m_strTokens.IsEmpty()) {
        m_strNumber = m_strTokens;
        m_nState |= LSF_REFS_ENCODED;
        return -1;
    }

    const int nFrom = LiteralTextStart(m_strNumber);

    int nStart = nFrom, nEnd = m_strNumber.GetLength();
    if (m_nState & LSF_ENCODE_BY_BALANCE) {
        BoundsFromBalance(m_strNumber, nFrom, m_nParenBalance, nStart, nEnd);
    } else {
        int nScanEnd = 0, nScanStart = 0, nUnmatched = -1;
        SHORT nErr = ScanParentheses(m_strNumber.c_str() + nFrom, m_strNumber.GetLength() - nFrom, nScanEnd, nScanStart,
                                     nUnmatched);
        if (nErr != -1) {
            m_nParenBalance = 0;
            return SHORT(nErr + nFrom);
        }
        nStart = nFrom + nScanStart;
        nEnd = nFrom + nScanEnd;
    }

    // The scan runs the parser on the line itself, so the fields it may write to are saved here
    // and put back afterwards.
    const DWORD nKept = m_nState & kScanClears;
    const SHORT nBalance = m_nParenBalance;
    const WORD nEnclosing = m_nEnclosingParens;
    const DWORD nScientific = m_nState & LSF_SCIENTIFIC;
    // Clears the scan mode on every way out, an exception included.
    struct ScanOff {
        CSheetLine* p;
        ~ScanOff() { p->m_nRecalc &= ~LRF_SCAN; }
    } scanOff{this};
    // Each round has the parser report the first reference still written as text and replaces it
    // by a token. Tokens are passed over, so the next round finds the next reference; the loop
    // ends when none is found or the reported length does not fit the text.
    for (;;) {
        m_nRecalc |= LRF_SCAN;
        m_nRecalc &= ~LRF_TOP_LEVEL_DONE;
        m_nState &= 0xFFF667F5;
        double d = 0;
        SHORT nAt = ParseExpression(m_strNumber.c_str() + nStart, std::max(0, nEnd - nStart), d);
        m_nParenBalance = nBalance;
        m_nEnclosingParens = nEnclosing;
        m_nState = (m_nState & ~LSF_SCIENTIFIC) | nScientific;
        m_nRecalc &= ~LRF_SCAN;
        if (!(m_nState & LSF_REF_FOUND) || nAt < 0)
            break;
        const int nLength = m_pDoc->m_refScan.m_nLength;
        const int nPos = nStart + nAt;
        if (nLength <= 0 || nPos + nLength > m_strNumber.GetLength())
            break;
        CString strNew = m_strNumber.Left(nPos) + TokenString(m_pDoc->m_refScan.m_nHandle) + m_strNumber.Mid(nPos + nLength);
        // The end moves with the text: a three-character reference becomes a five-byte token, so
        // nEnd grows by 2.
        nEnd += strNew.GetLength() - m_strNumber.GetLength();
        m_strNumber = strNew;
        m_nState |= LSF_HAS_REFS;
    }
    // The bits in kScanClears come back from before the scan, the others keep what the scan left.
    // LSF_REF_FOUND ends up clear in either case.
    m_nState = (m_nState & ~(kScanClears | LSF_REF_FOUND)) | (nKept & ~LSF_REF_FOUND);
    m_strTokens = m_strNumber;
    m_nState |= LSF_REFS_ENCODED;
    return -1;
}

void CSheetLine::RetargetTokens(CSheetLine* pOld, CSheetLine* pNew)
{
    if (!pOld || !pNew)
        return;
    const DWORD nOld = m_pDoc->GetLineHandle(pOld);
    const DWORD nNew = m_pDoc->GetLineHandle(pNew);
    BOOL bAny = ReplaceTokenHandles(m_strNumber, nOld, nNew);
    bAny |= ReplaceTokenHandles(m_strTokens, nOld, nNew);
    if (bAny && (m_nState & LSF_REFS_ENCODED))
        m_strTokens = m_strNumber;
}

// ---- lists ------------------------------------------------------------------------------------------

void CSheetLine::AddReference(CSheetLine* pLine)
{
    // There is one node per line, however often the text names it, and the node holds one use of
    // that line. A null line is ignored.
    if (!pLine || FindNode(m_pReferences, pLine))
        return;
    m_pReferences = new LineRefNode{0, m_pReferences, pLine};
    ++pLine->m_nUseCount;
}

void CSheetLine::AddDependent(CSheetLine* pLine)
{
    // The opposite link, from the line referred to back to the one that refers. It holds a use
    // count of its own, which RemoveDependent gives back.
    if (!pLine || FindNode(m_pDependents, pLine))
        return;
    m_pDependents = new LineRefNode{0, m_pDependents, pLine};
    ++pLine->m_nUseCount;
}

void CSheetLine::RemoveDependent(CSheetLine* pLine)
{
    // pp points at the link itself, so the first node is removed like any other.
    for (LineRefNode** pp = &m_pDependents; *pp; pp = &(*pp)->m_pNext) {
        if ((*pp)->m_pLine == pLine) {
            LineRefNode* n = *pp;
            *pp = n->m_pNext;
            delete n;
            m_pDoc->ReleaseLine(pLine);
            return;
        }
    }
}

void CSheetLine::DetachReference(CSheetLine* pLine, int nKind, BOOL bRewrite, BOOL bRepaint, BOOL bFullUpdate)
{
    LineRefNode** pp = &m_pReferences;
    while (*pp && (*pp)->m_pLine != pLine)
        pp = &(*pp)->m_pNext;
    LineRefNode* pNode = *pp;
    // The test of pLine matters because a node waiting for a paste has a null m_pLine and would
    // match a null argument.
    if (!pNode || !pLine)
        return;

    if (nKind == DETACH_CUT && (pNode->m_nFlags & LineRefNode::LRN_CUT)) {
        // The cut line goes back to the pool; the node waits for the paste with the line's
        // handle and former place, and names no record any more.
        pNode->m_nFlags |= LineRefNode::LRN_CUT_GONE;
        pNode->m_nCutHandle = m_pDoc->GetLineHandle(pLine);
        pNode->m_pLine = nullptr;
        m_pDoc->ReleaseLine(pLine);
        return;
    }

    BOOL bShowErr = FALSE;
    if (bRewrite) {
        // The reference is found by its token, so a rendered text is encoded first and rendered
        // again after the change, now with "ERREF" where the line was named.
        const BOOL bWasRendered = !(m_nState & LSF_REFS_ENCODED);
        if (bWasRendered)
            EncodeReferences();
        if (ReplaceTokenHandles(m_strNumber, m_pDoc->GetLineHandle(pLine), 0)) {
            m_strTokens = m_strNumber;
            if (bWasRendered)
                RenderReferences();
            m_nState &= ~LSF_SHOWS_REF_COMMENT;
            bShowErr = TRUE;
        }
    }

    *pp = pNode->m_pNext;
    delete pNode;
    if (nKind != DETACH_KEEP_LINE)
        m_pDoc->ReleaseLine(pLine);

    // The rewritten line shows "ERR", and so does everything computed from it.
    if (bShowErr)
        MarkError(bRepaint && bFullUpdate);
}

// ---- cut and paste ------------------------------------------------------------------------------

void CSheetLine::MarkReferenceCut(CSheetLine* pCutLine)
{
    // First step of a cut: the node still points to the line but notes its handle and place, and
    // the relink entry lets a paste find this line. DETACH_CUT later needs the LRN_CUT flag to
    // keep the node instead of deleting it.
    LineRefNode* pNode = FindNode(m_pReferences, pCutLine);
    if (!pNode)
        return;
    pNode->m_nFlags |= LineRefNode::LRN_CUT;
    pNode->m_nCutLineNo = pCutLine->m_nLineNo;
    pNode->m_nCutColumn = pCutLine->m_nColumn;
    pNode->m_nCutHandle = m_pDoc->GetLineHandle(pCutLine);
    m_pDoc->AddRelinkEntry(this, MakeLinePos(pCutLine->m_nLineNo, pCutLine->m_nColumn));
}

// Runs on the line that takes over the place nLine, nColumn of a cut line: for lines in the relink
// list with a node waiting for that place, tokens and node are turned to this line. The old text
// goes to undoList first.
void CSheetLine::RelinkCutReferences(int nLine, int nColumn, RememberedText*& undoList)
{
    const DWORD nKey = MakeLinePos(WORD(nLine), WORD(nColumn));
    const DWORD nThis = m_pDoc->GetLineHandle(this);
    // Collected first: relinking changes nothing in the list, but the walk stays simple.
    std::vector<CSheetLine*> referring;
    for (RelinkEntry* e = m_pDoc->m_pRelinkList; e; e = e->pNext)
        if (e->nKey == nKey && e->pLine && e->pLine != this)
            referring.push_back(e->pLine);
    for (CSheetLine* pRef : referring) {
        LineRefNode* pNode = nullptr;
        for (LineRefNode* n = pRef->m_pReferences; n; n = n->m_pNext)
            if ((n->m_nFlags & (LineRefNode::LRN_CUT | LineRefNode::LRN_CUT_GONE)) && n->m_nCutLineNo == nLine &&
                n->m_nCutColumn == nColumn)
                pNode = n;
        if (!pNode)
            continue;
        m_pDoc->RememberLineText(undoList, pRef, nKey);
        CSheetLine* pOld = pNode->m_pLine;
        const DWORD nOld = pNode->m_nCutHandle;
        // If the cut line is still linked, its link back to pRef is removed before the node is
        // turned; a node marked LRN_CUT_GONE has no line to update.
        if (pOld && !(pNode->m_nFlags & LineRefNode::LRN_CUT_GONE))
            pOld->RemoveDependent(pRef);
        if (nOld) {
            BOOL bAny = ReplaceTokenHandles(pRef->m_strNumber, nOld, nThis);
            bAny |= ReplaceTokenHandles(pRef->m_strTokens, nOld, nThis);
            if (bAny && (pRef->m_nState & LSF_REFS_ENCODED))
                pRef->m_strTokens = pRef->m_strNumber;
        }
        if (FindNode(pRef->m_pReferences, this) && FindNode(pRef->m_pReferences, this) != pNode) {
            // Already referred to this line: the waiting node is no longer needed.
            for (LineRefNode** pp = &pRef->m_pReferences; *pp; pp = &(*pp)->m_pNext)
                if (*pp == pNode) {
                    *pp = pNode->m_pNext;
                    break;
                }
            delete pNode;
        } else {
            pNode->m_pLine = this;
            pNode->m_nFlags = 0;
            pNode->m_nCutHandle = 0;
            ++m_nUseCount;
        }
        // Gives back the use the node held on the old line, after the node has been turned or
        // deleted.
        if (pOld && pOld != this)
            m_pDoc->ReleaseLine(pOld);
        AddDependent(pRef);
        m_nRecalc |= LRF_FORCE_DEPENDENTS;
    }
}

void CSheetLine::EncodePastedReferences(int nFirstColumn, int nLastColumn, int nFirstLine, int nLastLine,
                                        int nTargetColumn, int nTargetLine, BOOL bAsTheyAre)
{
    const int nFrom = LiteralTextStart(m_strNumber);
    int nScanEnd = 0, nScanStart = 0, nUnmatched = -1;
    if (ScanParentheses(m_strNumber.c_str() + nFrom, m_strNumber.GetLength() - nFrom, nScanEnd, nScanStart, nUnmatched) !=
        -1)
        return;
    const int nStart = nFrom + nScanStart;
    int nEnd = nFrom + nScanEnd;

    // The scan must not link the places it reads: the pasted text names them before the move.
    const DWORD nTextChanged = m_nState & LSF_TEXT_CHANGED;
    const DWORD nKept = m_nState & kScanClears;
    const SHORT nBalance = m_nParenBalance;
    const WORD nEnclosing = m_nEnclosingParens;
    const DWORD nScientific = m_nState & LSF_SCIENTIFIC;
    m_nState &= ~LSF_TEXT_CHANGED;
    struct Restore {
        CSheetLine* p;
        DWORD nTextChanged;
        // Runs on every way out, so the changed mark taken off for the scan comes back even after
        // an exception.
        ~Restore()
        {
            p->m_nRecalc &= ~(LRF_SCAN | LRF_SCAN_POSITION);
            p->m_nState |= nTextChanged;
        }
    } restore{this, nTextChanged};

    for (;;) {
        m_nRecalc |= LRF_SCAN | LRF_SCAN_POSITION;
        m_nRecalc &= ~LRF_TOP_LEVEL_DONE;
        m_nState &= 0xFFF667F5;
        double d = 0;
        SHORT nAt = ParseExpression(m_strNumber.c_str() + nStart, std::max(0, nEnd - nStart), d);
        m_nParenBalance = nBalance;
        m_nEnclosingParens = nEnclosing;
        m_nState = (m_nState & ~LSF_SCIENTIFIC) | nScientific;
        m_nRecalc &= ~(LRF_SCAN | LRF_SCAN_POSITION);
        if (!(m_nState & LSF_REF_FOUND) || nAt < 0)
            break;
        // Copied because the sheet keeps a single scan result, which another scan overwrites.
        const LineRefScan found = m_pDoc->m_refScan;
        const int nPos = nStart + nAt;
        if (found.m_nLength <= 0 || nPos + found.m_nLength > m_strNumber.GetLength())
            break;
        int nColumn = found.m_nColumn, nLineNo = found.m_nLineNo;
        CSheetLine* pTarget = nullptr;
        LineRef made;
        if (nColumn >= nFirstColumn && nColumn <= nLastColumn && nLineNo >= nFirstLine && nLineNo <= nLastLine) {
            // Held to the last column and line, so a shifted reference cannot point beyond the
            // sheet.
            nColumn = std::min(nTargetColumn + nColumn - nFirstColumn, SHEET_COLUMNS);
            nLineNo = std::min(nTargetLine + nLineNo - nFirstLine, SHEET_LINES);
        } else if (!bAsTheyAre) {
            // Positions outside the block are looked up by FindBlockLine first, unless bAsTheyAre
            // is set; if it gives no line, the place itself is used.
            pTarget = m_pDoc->FindBlockLine(nColumn, nLineNo);
        }
        if (!pTarget) {
            // made lives to the end of the round, past AddReference, which takes the lasting use
            // of the line.
            made.Reset(m_pDoc->GetLineAt(nColumn, nLineNo));
            pTarget = made.get();
        }
        if (!pTarget)
            break;
        CString strNew =
            m_strNumber.Left(nPos) + TokenString(m_pDoc->GetLineHandle(pTarget)) + m_strNumber.Mid(nPos + found.m_nLength);
        nEnd += strNew.GetLength() - m_strNumber.GetLength();
        m_strNumber = strNew;
        AddReference(pTarget);
        pTarget->AddDependent(this);
        m_nState |= LSF_HAS_REFS;
    }
    // Taken before the saved bits are put back, so that a mark set by the loop survives.
    const DWORD nHasRefs = m_nState & LSF_HAS_REFS;
    m_nState = (m_nState & ~(kScanClears | LSF_REF_FOUND)) | (nKept & ~LSF_REF_FOUND) | nHasRefs;
    m_strTokens = m_strNumber;
    m_nState |= LSF_REFS_ENCODED;
}
