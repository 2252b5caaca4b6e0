// Delete and Backspace on a selected block: the lines are emptied where they stand, so that
// lines elsewhere that refer to them keep their places and read empty lines.
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <lines/LineRecalc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <vector>

namespace {

// Empties one line of the block: its texts, value and operator, the flags that describe its
// number, and its references to other lines. Its dependents stay: they keep naming this place.
void EmptyLine(CTolvaDoc* pDoc, CSheetLine* p)
{
    p->m_strOp.Empty();
    p->m_strNumber.Empty();
    p->m_strComment.Empty();
    p->m_strOpDisplay.Empty();
    p->m_strNumberDisplay.Empty();
    p->m_strCommentDisplay.Empty();
    p->m_strTokens.Empty();
    p->m_dValue = 0;
    p->m_dTapeValue = 0;
    p->m_nOp = LINEOP_NONE;
    p->m_nState &= ~(LSF_FROM_CALCULATOR | LSF_HAS_REFS | LSF_REFS_ENCODED | LSF_SHOWS_REF_COMMENT |
                     LSF_SCIENTIFIC | LSF_PERCENT);
    p->m_nState |= LSF_NUMBER_BLANK;
    while (LineRefNode* n = p->m_pReferences) {
        CSheetLine* pOther = n->m_pLine;
        if (pOther) {
            pOther->RemoveDependent(p);
            p->DetachReference(pOther, DETACH_KEEP_LINE, FALSE, FALSE, FALSE);
        }
        if (p->m_pReferences == n) { // a node that names no line, or was not detached
            p->m_pReferences = n->m_pNext;
            delete n;
        }
        if (pOther)
            pDoc->ReleaseLine(pOther);
    }
    pDoc->DropRelinkEntries(p);
}

} // namespace

void CTolvaDoc::DeleteBlock(BOOL bWritePayload)
{
    if (!m_selAnchor)
        return;
    if (IsSelectionInOneField()) {
        if (m_nSelAnchorChar != m_nSelEndChar)
            EraseSelection(nullptr, TRUE, FALSE, TRUE);
        return;
    }
    SetModifiedFlag(TRUE);
    const int c1 = std::max<int>(m_nSelFirstColumn, 1);
    const int c2 = std::min<int>(m_nSelLastColumn, SHEET_COLUMNS);
    const int l1 = std::max<int>(m_nSelFirstLine, 1);
    const int l2 = std::min<int>(m_nSelLastLine, SHEET_LINES);
    if (c1 > c2 || l1 > l2)
        return;
    if (bWritePayload) {
        if (CArchive* ar = UndoArchive())
            WriteErasedBlock(*ar, c1, c2, l1, l2, m_nSelEndChar == -1);
    }

    // Every line of the block is held from before it is emptied until its recalculation is
    // done: emptying cuts the links that held it, and a freed line has nothing to recalculate.
    std::vector<LineRef> held;
    for (int c = c1; c <= c2; ++c)
        if (CSheetColumn* pColumn = FindColumn(c))
            for (CSheetLine* p = pColumn->FindAtOrAfter(l1); p && p->m_nLineNo <= l2; p = p->m_pNextInColumn) {
                ++p->m_nUseCount;
                held.emplace_back(p);
            }
    for (LineRef& r : held)
        EmptyLine(this, r.get());
    for (LineRef& r : held)
        r->MarkDirty();
    for (LineRef& r : held) {
        CSheetLine* p = r.get();
        if (!(p->m_nRecalc & LRF_DIRTY))
            continue;
        const DWORD nHadForce = p->m_nRecalc & LRF_FORCE_DEPENDENTS;
        p->m_nRecalc |= LRF_FORCE_DEPENDENTS;
        p->Recalculate(FIELD_NUMBER, TRUE, TRUE);
        p->m_nRecalc = (p->m_nRecalc & ~LRF_FORCE_DEPENDENTS) | nHadForce;
    }
    // The tape that now begins below the block had lines of the block in it: its totals change.
    for (int c = c1; c <= c2; ++c) {
        CSheetColumn* pColumn = FindColumn(c);
        if (!pColumn || l2 >= SHEET_LINES)
            continue;
        CSheetLine* pBelow = pColumn->FindAtOrAfter(l2 + 1);
        if (pBelow && pBelow->m_nLineNo == l2 + 1) {
            ++pBelow->m_nUseCount;
            LineRef below(pBelow);
            RecalculateTape(pBelow);
        }
    }
    held.clear(); // empty lines that nothing refers to go back to the pool

    for (int n = l1; n <= l2; ++n)
        if (CSheetRow* pRow = FindRow(n))
            pRow->RecalcHeight();
    for (int c = c1; c <= c2; ++c)
        if (CSheetColumn* pColumn = FindColumn(c))
            pColumn->AutoFitFields(TRUE);

    m_nSelAnchorChar = m_nSelEndChar = 0;
    m_nSelFirstChar = m_nSelLastChar = 0;

    CTolvaApp* pApp = TolvaApp();
    CTolvaView* pFocus = pApp ? pApp->m_pFocusView : nullptr;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(GetNextView(pos));
        if (!pView)
            continue;
        pView->ComputeVisibleExtent();
        pView->Invalidate();
        if (pView == pFocus)
            pView->GoToField(nullptr, -1, 0, TRUE, TRUE, FEM_KEEP);
    }
}
