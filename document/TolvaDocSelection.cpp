// The sheet's selection, the erasing and moving of selected lines, the caret parking around
// rebuilt lines, and the bookkeeping lists of cut, pasted and deleted lines.
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/SheetRow.h>
#include <lines/LineRecalc.h>
#include <lines/SheetLine.h>
#include <shell/MainFrame.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <platform/archive.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

CTolvaView* FocusView()
{
    CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_pFocusView : nullptr;
}
CTolvaView* ActiveView()
{
    CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_pActiveView : nullptr;
}

// Repaints, in every view at once, the places of a block of lines whose selected state
// changed. A row with comment lines, or a selection inside one field (whose text may run on
// past its field), repaints to the view's right edge.
void RepaintBlockInViews(CTolvaDoc* pDoc, int nFirstLine, int nLastLine, int nFirstColumn, int nLastColumn,
                         BOOL bToRightEdge)
{
    // Lines and columns count from 1, and 0 is what a cleared selection leaves in its bounds, so a
    // block starting at 0 names no place to paint.
    if (nFirstLine < 1 || nFirstColumn < 1)
        return;
    nLastLine = std::min(nLastLine, SHEET_LINES);
    nLastColumn = std::min(nLastColumn, SHEET_COLUMNS);
    // One row with comment lines is enough to widen the repaint of the whole block, so the search
    // stops at the first one found.
    for (int n = nFirstLine; n <= nLastLine && !bToRightEdge; ++n)
        if (CSheetRow* pRow = pDoc->FindRow(n))
            bToRightEdge = pRow->m_nCommentLines > 0;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(pDoc->GetNextView(pos));
        // A view without a window has nothing to paint, and one scrolled so that its top line lies
        // below the block shows none of it.
        if (!pView || !pView->GetSafeHwnd() || nLastLine < pView->m_nTopLine)
            continue;
        CRect client;
        pView->GetClientRect(&client);
        // A block that starts above the visible part is measured from the view's top line. If even
        // that start lies under the drawing area, the view is skipped.
        const int yTop = std::max(0, pView->GetLineTop(std::max<int>(nFirstLine, pView->m_nTopLine)));
        if (yTop >= pView->m_nAreaHeight)
            continue;
        const int yBottom = std::min(pView->m_nAreaHeight + 1, pView->GetLineTop(nLastLine + 1) + 1);
        const int xLeft = pView->GetColumnX(nFirstColumn);
        const int xRight = pView->GetColumnX(nLastColumn + 1) + 1;
        CPoint tl = pView->SheetToClient(CPoint(xLeft, yTop));
        CPoint br = pView->SheetToClient(CPoint(xRight, yBottom));
        // The rectangle is cut back so that it stays off the line-number strip on the left and the
        // header on top, which do not change with the selection.
        CRect rc(std::max<int>(tl.x, pDoc->m_nLineNumberWidth), std::max<int>(tl.y, pDoc->m_nHeaderHeight),
                 bToRightEdge ? client.right : std::min<int>(br.x + 1, client.right), std::min<int>(br.y + 1, client.bottom));
        if (rc.IsRectEmpty())
            continue;
        // UpdateWindow paints before the call returns, so the selection members must already hold
        // their new values when this function is called.
        pView->InvalidateRect(rc, FALSE);
        pView->UpdateWindow();
    }
}

// Cuts every link between a line that is going away and the lines it refers to or that refer
// to it, so that no list keeps pointing at it; the lines that referred to it are rewritten to
// name a deleted line ("ERREF"). The uses its references held on other lines are given back by
// the caller once the whole block is done (pRelease), so that no line is freed mid-walk.
void DissolveLinks(CSheetLine* pLine, std::vector<CSheetLine*>& pRelease)
{
    // The list is emptied from its head. The next node is read first because detaching may free p;
    // if the head equals pNext afterwards, the node is already gone and must not be deleted again.
    while (LineRefNode* p = pLine->m_pReferences) {
        LineRefNode* pNext = p->m_pNext;
        CSheetLine* pOther = p->m_pLine;
        if (pOther) {
            pOther->RemoveDependent(pLine);
            pLine->DetachReference(pOther, DETACH_KEEP_LINE, FALSE, FALSE, FALSE);
            // Each entry stands for one use to give back, so a line referred to through several
            // nodes can be listed several times. Duplicates must not be removed from this list.
            pRelease.push_back(pOther);
        }
        if (pLine->m_pReferences != pNext) { // a node naming no line: dropped as it is
            pLine->m_pReferences = p->m_pNext;
            delete p;
        }
    }
    while (LineRefNode* p = pLine->m_pDependents) {
        LineRefNode* pNext = p->m_pNext;
        CSheetLine* pOther = p->m_pLine;
        if (pOther) {
            ++pOther->m_nUseCount; // held until the rewrite is done
            pOther->DetachReference(pLine, DETACH_KEEP_LINE, TRUE, FALSE, FALSE);
            pLine->RemoveDependent(pOther);
            // This entry pays back the use taken a few lines above, so the list mixes uses held by
            // references with uses held only for the rewrite.
            pRelease.push_back(pOther);
        }
        if (pLine->m_pDependents != pNext) {
            pLine->m_pDependents = p->m_pNext;
            delete p;
        }
    }
    pLine->m_nState &= ~LSF_HAS_REFS;
}

} // namespace

// ---- selection model ----------------------------------------------------------------------------

BOOL CTolvaDoc::IsSelectionInOneField() const
{
    // An end character of -1 marks whole lines, which is why it is excluded here. An empty
    // selection, with anchor and end at the same character, still counts as lying in one field, so
    // a caller that needs text to work on has to compare the characters itself.
    return m_selAnchor != 0 && m_selAnchor == m_selEnd && m_nSelAnchorField == m_nSelEndField && m_nSelEndChar != -1;
}

// Collapses the selection onto one place: anchor, end and the ordered bounds all become the same.
// Nothing is repainted here. ExtendSelection later moves the end alone, so this must come first.
// An nChar of -1 starts a selection of whole lines.
void CTolvaDoc::SetSelectionAnchor(CSheetLine* pLine, int nField, int nChar)
{
    if (!pLine)
        return;
    m_selAnchor = m_selEnd = pLine->LinePos();
    m_nSelAnchorField = m_nSelEndField = SHORT(nField);
    m_nSelAnchorChar = m_nSelEndChar = SHORT(nChar);
    m_nSelFirstLine = m_nSelLastLine = SHORT(pLine->m_nLineNo);
    m_nSelFirstColumn = m_nSelLastColumn = SHORT(pLine->m_nColumn);
    m_nSelFirstChar = m_nSelLastChar = SHORT(nChar);
}

void CTolvaDoc::ExtendSelection(CSheetLine* pLine, int nField, int nChar, BOOL bRepaint, CTolvaView* pView)
{
    if (!m_selAnchor || !pLine)
        return;
    // The old bounds and the one-field state are taken before the end moves, because the repaint
    // below has to cover the block as it was too.
    const int nOldFirstLine = m_nSelFirstLine, nOldLastLine = m_nSelLastLine;
    const int nOldFirstColumn = m_nSelFirstColumn, nOldLastColumn = m_nSelLastColumn;
    const BOOL bOldInField = IsSelectionInOneField();
    m_selEnd = pLine->LinePos();
    m_nSelEndField = SHORT(nField);
    m_nSelEndChar = SHORT(nChar);
    // A packed position carries the line in its low word and the column in its high word.
    int aLine = LOWORD(m_selAnchor), aCol = HIWORD(m_selAnchor);
    int eLine = LOWORD(m_selEnd), eCol = HIWORD(m_selEnd);
    m_nSelFirstLine = SHORT(std::min(aLine, eLine));
    m_nSelLastLine = SHORT(std::max(aLine, eLine));
    m_nSelFirstColumn = SHORT(std::min(aCol, eCol));
    m_nSelLastColumn = SHORT(std::max(aCol, eCol));
    // The character bounds are ordered by number alone, whatever lines they belong to, so they
    // mean something only for a selection inside one field. A whole-line mark of -1 ends up as the
    // first character.
    m_nSelFirstChar = std::min(m_nSelAnchorChar, m_nSelEndChar);
    m_nSelLastChar = std::max(m_nSelAnchorChar, m_nSelEndChar);
    // The places whose selected state changed paint at once: the old and the new block.
    if (bRepaint) {
        RepaintBlockInViews(this, std::min<int>(nOldFirstLine, m_nSelFirstLine), std::max<int>(nOldLastLine, m_nSelLastLine),
                            std::min<int>(nOldFirstColumn, m_nSelFirstColumn),
                            std::max<int>(nOldLastColumn, m_nSelLastColumn), bOldInField || IsSelectionInOneField());
        UpdateFormatToolbar();
    }
    if (pView)
        pLine->EnsureVisible(pView);
}

void CTolvaDoc::ClearSelection(BOOL bRepaint)
{
    if (!m_selAnchor)
        return;
    // The bounds are copied because the members are reset before the repaint. The repaint draws at
    // once, and with the old members still in place it would draw the block as selected again.
    const int nFirstLine = m_nSelFirstLine, nLastLine = m_nSelLastLine;
    const int nFirstColumn = m_nSelFirstColumn, nLastColumn = m_nSelLastColumn;
    // Equal anchor and end normally mean that nothing was highlighted. The exception is one whole
    // line, whose characters are both -1 and which does show.
    const BOOL bShown = m_selAnchor != m_selEnd || m_nSelAnchorField != m_nSelEndField
        || m_nSelAnchorChar != m_nSelEndChar || m_nSelEndChar == -1;
    const BOOL bInField = IsSelectionInOneField();
    m_selAnchor = m_selEnd = 0;
    m_nSelAnchorField = m_nSelEndField = -1;
    m_nSelAnchorChar = m_nSelEndChar = 0;
    m_nSelFirstLine = m_nSelLastLine = 0;
    m_nSelFirstColumn = m_nSelLastColumn = 0;
    m_nSelFirstChar = m_nSelLastChar = 0;
    // The kept block paints itself unselected (an empty selection showed nothing).
    if (bRepaint && bShown)
        RepaintBlockInViews(this, nFirstLine, nLastLine, nFirstColumn, nLastColumn, bInField);
}

void CTolvaDoc::UpdateFormatToolbar()
{
    if (!HasSelection())
        return;
    const int nFirstColumn = std::max<int>(m_nSelFirstColumn, 1), nLastColumn = std::min<int>(m_nSelLastColumn, SHEET_COLUMNS);
    const int nFirstLine = std::max<int>(m_nSelFirstLine, 1), nLastLine = std::min<int>(m_nSelLastLine, SHEET_LINES);

    // The block's fonts fold into one state: what all of them share is shown, what differs
    // shows as unknown (size 0, no face, attribute 2).
    CurrentFontState cur;
    BOOL bAny = FALSE, bGapSeen = FALSE;
    // The first font found sets the state and the later ones only compare with it. A 10 point and
    // a 12 point font give size 0, and bold with not bold gives 2. Once mixed, a value stays
    // mixed, since no later font has an attribute value of 2.
    auto contribute = [&](WORD nSlot, int nDefault) {
        const SharedFontSlot* pSlot = ScreenFontSlot(nSlot);
        if (!pSlot)
            return;
        // A weight of 400 is the normal one, so anything heavier counts as bold.
        const int nBold = pSlot->m_logFont.lfWeight > 400;
        const int nItalic = pSlot->m_logFont.lfItalic != 0;
        const int nUnderline = pSlot->m_logFont.lfUnderline != 0;
        const int nStrikeOut = pSlot->m_logFont.lfStrikeOut != 0;
        if (!bAny) {
            bAny = TRUE;
            cur.m_nPoints = pSlot->m_nPoints;
            std::strncpy(cur.m_szFace, pSlot->m_logFont.lfFaceName, sizeof cur.m_szFace - 1);
            cur.m_szFace[sizeof cur.m_szFace - 1] = '\0';
            cur.m_nBold = nBold;
            cur.m_nItalic = nItalic;
            cur.m_nUnderline = nUnderline;
            cur.m_nStrikeOut = nStrikeOut;
            cur.m_nDefaultFont = nDefault;
            return;
        }
        if (cur.m_nPoints != pSlot->m_nPoints)
            cur.m_nPoints = 0;
        // Only as many characters are compared as the copy above can hold, so a cut-off name still
        // equals itself.
        if (std::strncmp(cur.m_szFace, pSlot->m_logFont.lfFaceName, sizeof cur.m_szFace - 1) != 0)
            cur.m_szFace[0] = '\0';
        auto fold = [](int& nState, int nValue) {
            if (nState != nValue)
                nState = 2;
        };
        fold(cur.m_nBold, nBold);
        fold(cur.m_nItalic, nItalic);
        fold(cur.m_nUnderline, nUnderline);
        fold(cur.m_nStrikeOut, nStrikeOut);
        fold(cur.m_nDefaultFont, nDefault);
    };
    // Places without a line take part with the document's default font. Once is enough, because
    // adding the same font again cannot change the folded state.
    auto gap = [&] {
        if (!bGapSeen) {
            bGapSeen = TRUE;
            contribute(m_nDefaultFont, 1);
        }
    };
    for (int c = nFirstColumn; c <= nLastColumn; ++c) {
        const CSheetColumn* pColumn = FindColumn(c);
        int nExpected = nFirstLine;
        for (const CSheetLine* p = pColumn ? pColumn->FindAtOrAfter(nFirstLine) : nullptr; p && p->m_nLineNo <= nLastLine;
             p = p->m_pNextInColumn) {
            if (p->m_nLineNo > nExpected)
                gap();
            for (int f = 0; f < FIELD_COUNT; ++f)
                if (p->IsFieldVisible(f))
                    contribute(p->GetFieldFont(f), p->m_nFont[f] == 0);
            nExpected = p->m_nLineNo + 1;
        }
        if (nExpected <= nLastLine)
            gap();
    }
    // If no font slot could be found, both the remembered state and the toolbar stay as they were.
    if (!bAny)
        return;
    m_curFont = cur;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->ShowFormatFont(m_curFont, TRUE);
}

// ---- erasing -----------------------------------------------------------------------------------------

void CTolvaDoc::EraseSelection(CSheetLine* pGiven, int nScroll, BOOL bWritePayload, BOOL bCaret)
{
    // There are three cases. A given line is erased alone and the selection is left as it is. A
    // selection inside one field loses its characters while the line stays. Any other selection
    // removes whole lines, and the lines below move up.
    if (!pGiven && !m_selAnchor)
        return;
    if (!pGiven && IsSelectionInOneField()) {
        if (m_nSelAnchorChar == m_nSelEndChar)
            return;
        SetModifiedFlag(TRUE);
        LineRef line(GetLineAt(HIWORD(m_selAnchor), LOWORD(m_selAnchor)));
        if (!line)
            return;
        CSheetLine* p = line.get();
        // The anchor character may be -1 even here, since only the end was tested, so the start is
        // raised to 0.
        int nFirst = std::max<int>(0, m_nSelFirstChar);
        int nLast = std::max<int>(nFirst, m_nSelLastChar);
        int nCaret = nFirst;
        switch (m_nSelAnchorField) {
        case FIELD_OPERATOR: {
            nLast = std::min(nLast, p->m_strOp.GetLength());
            // keep counts the characters behind the deleted part, and the caret goes right before
            // them. Erasing 1 to 3 from a text of five characters leaves three with a keep of 2,
            // so the caret lands at 1.
            int keep = p->m_strOp.GetLength() - nLast;
            p->m_strOp.Delete(nFirst, nLast - nFirst);
            p->m_strOpDisplay = p->m_strOp;
            nCaret = p->m_strOp.IsEmpty() ? 0 : p->m_strOp.GetLength() - keep;
            break;
        }
        case FIELD_NUMBER: {
            // Positions are positions in the text as the user sees it: tokens are written out
            // first, so that a deletion can never cut one in two.
            if (p->m_nState & LSF_REFS_ENCODED)
                p->RenderReferences();
            // The length is taken after the references were written out, because that can change
            // the text.
            nLast = std::min(nLast, p->m_strNumber.GetLength());
            int keep = p->m_strNumber.GetLength() - nLast;
            p->m_strNumber.Delete(nFirst, nLast - nFirst);
            // Blanks are trimmed from a copy only. A text of nothing but blanks marks the number
            // as blank and sends the caret to 0, yet the blanks stay in the line.
            CString trimmed = p->m_strNumber;
            trimmed.TrimLeft();
            if (trimmed.IsEmpty()) {
                p->m_nState |= LSF_NUMBER_BLANK;
                nCaret = 0;
            } else {
                nCaret = p->m_strNumber.GetLength() - keep;
            }
            p->m_nState &= ~LSF_FROM_CALCULATOR;
            p->m_nState |= LSF_TEXT_CHANGED;
            // The text is the edited one now: the saved token form would bring the old one
            // back at the next encoding.
            p->m_strTokens.Empty();
            break;
        }
        case FIELD_COMMENT:
            nLast = std::min(nLast, p->m_strComment.GetLength());
            p->m_strComment.Delete(nFirst, nLast - nFirst);
            p->m_strCommentDisplay = p->m_strComment;
            nCaret = nFirst;
            break;
        default:
            break;
        }
        m_nSelAnchorChar = m_nSelEndChar = SHORT(nCaret);
        if (bCaret) {
            // Without a focused view the active one takes the caret, and with neither the text is
            // still erased.
            CTolvaView* pView = FocusView() ? FocusView() : ActiveView();
            if (pView)
                pView->GoToField(p, m_nSelAnchorField, nCaret, nScroll, TRUE, FEM_KEEP);
        }
        line.Reset();
        // The selection is reset last because GoToField above still needs its field.
        m_selAnchor = m_selEnd = 0;
        m_nSelAnchorField = m_nSelEndField = -1;
        m_nSelAnchorChar = m_nSelEndChar = 0;
        m_nSelFirstLine = m_nSelLastLine = m_nSelFirstColumn = m_nSelLastColumn = 0;
        m_nSelFirstChar = m_nSelLastChar = 0;
        return;
    }

    // A block of whole lines.
    SetModifiedFlag(TRUE);
    int c1, c2, l1, l2;
    if (pGiven) {
        c1 = c2 = pGiven->m_nColumn;
        l1 = l2 = pGiven->m_nLineNo;
    } else {
        c1 = m_nSelFirstColumn;
        c2 = m_nSelLastColumn;
        l1 = m_nSelFirstLine;
        l2 = m_nSelLastLine;
    }
    c1 = std::max(c1, 1);
    c2 = std::min(c2, SHEET_COLUMNS);
    l1 = std::max(l1, 1);
    l2 = std::min(l2, SHEET_LINES);
    if (c1 > c2 || l1 > l2)
        return;
    // The block is written while its lines and links are still whole. It must also come before
    // ClearSelection, which resets the end character that tells whether whole lines were selected.
    if (bWritePayload) {
        if (CArchive* ar = UndoArchive())
            WriteErasedBlock(*ar, c1, c2, l1, l2, m_nSelEndChar == -1);
    }
    if (!pGiven)
        ClearSelection(FALSE);

    ParkCarets(TRUE);
    // The destructor puts the carets back on every way out, an exception included. On the normal
    // way it runs after the recalculation and fitting below.
    struct Restore {
        CTolvaDoc* pDoc;
        BOOL bCaret;
        ~Restore() { pDoc->RestoreCarets(TRUE, bCaret); }
    } restore{this, bCaret};

    int nHeight = l2 - l1 + 1;
    int nHighest = l1;
    // Every line of the block is held before any link is cut, so none is freed underneath.
    std::vector<CSheetLine*> block;
    for (int c = c1; c <= c2; ++c)
        if (CSheetColumn* pColumn = FindColumn(c))
            for (CSheetLine* p = pColumn->FindAtOrAfter(l1); p && p->m_nLineNo <= l2; p = p->m_pNextInColumn) {
                // This use is not given back, because the line is deleted directly further down.
                ++p->m_nUseCount;
                block.push_back(p);
            }
    std::vector<CSheetLine*> release;
    for (CSheetLine* p : block)
        DissolveLinks(p, release);
    // Lines outside the block that lost a reference may now be free; they are released after
    // the block is gone and the lines below have moved, but must not be the block's own.
    for (int c = c1; c <= c2; ++c) {
        CSheetColumn* pColumn = FindColumn(c);
        if (!pColumn)
            continue;
        CSheetLine* p = pColumn->FindAtOrAfter(l1);
        while (p && p->m_nLineNo <= l2) {
            CSheetLine* next = p->m_pNextInColumn;
            // Lines of the block that refer to one another are in the release list as well. All
            // entries for p go before it is deleted, or ReleaseLine would be handed a freed line.
            release.erase(std::remove(release.begin(), release.end(), p), release.end());
            if (p->m_nRecalc & LRF_IN_ROW) {
                if (CSheetRow* pRow = GetRow(p->m_nLineNo)) {
                    pRow->Unlink(p);
                    ReleaseRow(pRow);
                }
            }
            // The column, the relink list, the block-line list and the first-pasted mark all hold
            // plain pointers to the line, so each has to let go of it before the delete.
            pColumn->Unlink(p);
            DropRelinkEntries(p);
            DropBlockLine(p);
            if (pColumn->m_pFirstPasted == p)
                pColumn->m_pFirstPasted = nullptr;
            delete p;
            p = next;
        }
        // The lines below move up by the block's height.
        for (; p; p = p->m_pNextInColumn) {
            // The row is looked up by line number, so the line must leave its old row before the
            // number changes and join the new one afterwards.
            if (p->m_nRecalc & LRF_IN_ROW) {
                if (CSheetRow* pRow = GetRow(p->m_nLineNo)) {
                    pRow->Unlink(p);
                    ReleaseRow(pRow);
                }
            }
            nHighest = std::max<int>(nHighest, p->m_nLineNo);
            p->m_nLineNo = WORD(p->m_nLineNo - nHeight);
            if (CSheetRow* pRow = GetRow(p->m_nLineNo)) {
                pRow->Relink(p);
                ReleaseRow(pRow);
            }
            p->ReformatDependents();
        }
    }
    for (CSheetLine* p : release)
        ReleaseLine(p);
    // Each column is recalculated from the first place that changed, since the lines above it did
    // not move.
    for (int c = c1; c <= c2; ++c) {
        LineRef first(GetLineAt(c, l1));
        if (first)
            RecalculateTape(first.get());
    }
    for (int n = l1; n <= nHighest; ++n)
        if (CSheetRow* pRow = FindRow(n))
            pRow->RecalcHeight();
    for (int c = c1; c <= c2; ++c)
        if (CSheetColumn* pColumn = FindColumn(c))
            pColumn->AutoFitFields(TRUE);
}

void CTolvaDoc::WriteErasedBlock(CArchive& ar, int c1, int c2, int l1, int l2, BOOL bWholeLines)
{
    // The block in the lines format, so that undo can put it back: its header, each column's
    // lines, the texts of the lines outside that refer into it, then the fonts it used.
    ar << DWORD(m_nDocNumber) << DWORD(0) << DWORD(bWholeLines ? 1 : 0);
    ar << WORD(c1) << WORD(c2) << WORD(l1) << WORD(l2);
    BYTE used[SHARED_FONT_SLOTS + 1] = {};
    RememberedTextList texts = nullptr;
    try {
        // For columns 2 and 3 the stream holds 2, its lines, 0xFFFF, 3, its lines, 0xFFFF, and a
        // last 0xFFFF that closes the column list. A column without lines still writes its number
        // and end mark.
        for (int c = c1; c <= c2; ++c) {
            ar << WORD(c);
            if (CSheetColumn* pColumn = FindColumn(c)) {
                for (CSheetLine* p = pColumn->FindAtOrAfter(l1); p && p->m_nLineNo <= l2; p = p->m_pNextInColumn) {
                    // Noted before Serialize so that a line whose references were encoded is
                    // encoded again afterwards; saving should not change the form the line is in.
                    BOOL bEncoded = (p->m_nState & LSF_REFS_ENCODED) != 0;
                    p->Serialize(ar);
                    if (bEncoded)
                        p->EncodeReferences();
                    ar << DWORD(0);
                    p->CollectFonts(used);
                    for (LineRefNode* n = p->m_pDependents; n; n = n->m_pNext) {
                        CSheetLine* d = n->m_pLine;
                        // Dependents inside the block are saved with it. Those outside will be
                        // rewritten when the links are cut, so their present text has to be kept
                        // here.
                        if (d && (d->m_nColumn < c1 || d->m_nColumn > c2 || d->m_nLineNo < l1 || d->m_nLineNo > l2))
                            RememberLineText(texts, d, p->LinePos());
                    }
                }
            }
            ar << WORD(0xFFFF);
        }
        ar << WORD(0xFFFF);
        FlushRememberedTexts(texts, &ar);
    } catch (...) {
        // FlushRememberedTexts frees the list on the normal way; when a write throws, it is freed
        // here before the exception goes on.
        FreeRememberedTexts(texts);
        throw;
    }
    WriteFontTable(ar, used);
}

// ---- carets ----------------------------------------------------------------------------------------------

void CTolvaDoc::ParkCarets(BOOL bAll)
{
    // With bAll false the focused view keeps its caret untouched. RestoreCarets must then be
    // called with the same bAll, so that exactly the parked carets come back.
    CTolvaView* pFocus = FocusView();
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(GetNextView(pos));
        if (pView && (bAll || pView != pFocus))
            pView->SaveCaret();
    }
}

void CTolvaDoc::RestoreCarets(BOOL bAll, BOOL bCaret)
{
    CTolvaView* pFocus = FocusView();
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(GetNextView(pos));
        if (pView && (bAll || pView != pFocus))
            pView->RestoreCaret(bCaret);
    }
}

// Does nothing unless the focused view shows this document and its caret stands in the number
// field, the one whose references can be encoded. A line already encoded is left alone.
void CTolvaDoc::EncodeCaretLineReferences()
{
    CTolvaView* pView = FocusView();
    if (!pView || pView->GetDocument() != this || !pView->CaretLine() || pView->CaretField() != FIELD_NUMBER)
        return;
    if (!(pView->CaretLine()->m_nState & LSF_REFS_ENCODED))
        pView->CaretLine()->EncodeReferences();
}

// ---- moving blocks -----------------------------------------------------------------------------------------

void CTolvaDoc::MoveBlockLines(int c1, int c2, int l1, int l2, int t, int u)
{
    if (c1 > c2 || l1 > l2)
        return;
    // t and u are the new first column and first line. Moving columns 2 to 4 to t = 5 gives dc =
    // 3.
    int dc = t - c1, dl = u - l1;
    if (dc == 0 && dl == 0)
        return;
    // A block that would stick out of the sheet on any side is refused as a whole, before a single
    // line has moved.
    if (c1 + dc < 1 || c2 + dc > SHEET_COLUMNS || l1 + dl < 1 || l2 + dl > SHEET_LINES)
        return;
    // Collect first, then move in an order that never puts a line onto one of the block that
    // has not moved yet.
    std::vector<CSheetLine*> lines;
    for (int c = c1; c <= c2; ++c) {
        CSheetColumn* pColumn = FindColumn(c);
        if (!pColumn)
            continue;
        for (CSheetLine* p = pColumn->FindAtOrAfter(l1); p && p->m_nLineNo <= l2; p = p->m_pNextInColumn)
            lines.push_back(p);
    }
    if (dc == 0) {
        if (dl > 0)
            std::stable_sort(lines.begin(), lines.end(), [](CSheetLine* a, CSheetLine* b) { return a->m_nLineNo > b->m_nLineNo; });
    } else if (dc > 0) {
        std::stable_sort(lines.begin(), lines.end(), [](CSheetLine* a, CSheetLine* b) { return a->m_nColumn > b->m_nColumn; });
    }
    for (CSheetLine* p : lines) {
        // The line leaves its row and column under the old numbers, since both are looked up by
        // them.
        if (p->m_nRecalc & LRF_IN_ROW) {
            if (CSheetRow* pRow = GetRow(p->m_nLineNo)) {
                pRow->Unlink(p);
                ReleaseRow(pRow);
            }
        }
        if (CSheetColumn* pOld = FindColumn(p->m_nColumn))
            pOld->Unlink(p);
        p->m_nLineNo = WORD(p->m_nLineNo + dl);
        p->m_nColumn = WORD(p->m_nColumn + dc);
        CSheetColumn* pNew = GetColumn(p->m_nColumn);
        // A line still standing at the target place (outside the block) would be a duplicate;
        // the callers clear the target first, so this only keeps the list well formed.
        pNew->InsertSorted(p);
        if (CSheetRow* pRow = GetRow(p->m_nLineNo)) {
            pRow->Relink(p);
            ReleaseRow(pRow);
        }
        p->ReformatDependents();
        // A line with no number, operator or comment does not push out the sheet's used extent.
        if (!(p->m_nState & LSF_NUMBER_BLANK) || p->m_nOp != LINEOP_NONE || !p->m_strComment.IsEmpty())
            NoteMaxExtents(p->m_nLineNo, p->m_nColumn);
    }
}

void CTolvaDoc::MoveSelectionTo(int nFirstColumn, int nFirstLine)
{
    if (!m_selAnchor)
        return;
    int dc = nFirstColumn - m_nSelFirstColumn;
    int dl = nFirstLine - m_nSelFirstLine;
    auto place = [&](DWORD pos, int nField, int nChar, int& col, int& line, int& field, int& ch) {
        col = std::clamp(HIWORD(pos) + dc, 1, SHEET_COLUMNS);
        line = std::clamp(LOWORD(pos) + dl, 1, SHEET_LINES);
        field = nField;
        ch = nChar;
    };
    int ac, al, af, ach, ec, el, ef, ech;
    place(m_selAnchor, m_nSelAnchorField, m_nSelAnchorChar, ac, al, af, ach);
    place(m_selEnd, m_nSelEndField, m_nSelEndChar, ec, el, ef, ech);
    auto fit = [&](int col, int line, int& field, int& ch) -> CSheetLine* {
        CSheetLine* p = GetLineAt(col, line);
        if (!p)
            return nullptr;
        CSheetColumn* pColumn = FindColumn(col);
        // The new place may not have the old field: a comment line takes only the comment, and a
        // field not shown in the column gives way to its last one. A character position is cut to
        // the text's length, while -1 stays as the whole-line mark.
        if (p->IsCommentLine())
            field = FIELD_COMMENT;
        else if (field < 0 || field > 2 || !pColumn->m_bFieldShown[field])
            field = pColumn->m_nLastField;
        if (ch >= 0) {
            const CString& s = field == FIELD_OPERATOR ? p->m_strOp : field == FIELD_NUMBER ? p->m_strNumber : p->m_strComment;
            ch = std::min(ch, s.GetLength());
        }
        return p;
    };
    LineRef anchor(fit(ac, al, af, ach));
    LineRef end(fit(ec, el, ef, ech));
    // Both ends must exist before anything is set, so on failure the old selection remains.
    if (!anchor || !end)
        return;
    SetSelectionAnchor(anchor.get(), af, ach);
    ExtendSelection(end.get(), ef, ech, TRUE, nullptr);
}

// ---- relink and block-line lists -----------------------------------------------------------------------------

void CTolvaDoc::AddRelinkEntry(CSheetLine* pLine, DWORD nKey)
{
    // A line may be listed under several keys, but only once for each.
    for (RelinkEntry* p = m_pRelinkList; p; p = p->pNext)
        if (p->pLine == pLine && p->nKey == nKey)
            return;
    m_pRelinkList = new RelinkEntry{m_pRelinkList, pLine, nKey};
}

void CTolvaDoc::DropRelinkEntries(CSheetLine* pLine)
{
    // pp points at the link that leads to the current entry, so the head needs no special case.
    // After a removal it stays put, because the link already leads to the next entry. All entries
    // of the line go, whatever their key.
    for (RelinkEntry** pp = &m_pRelinkList; *pp;) {
        if ((*pp)->pLine == pLine) {
            RelinkEntry* p = *pp;
            *pp = p->pNext;
            delete p;
        } else {
            pp = &(*pp)->pNext;
        }
    }
}

// Takes the cut mark off every reference of the listed lines. It reads those lines, so the entries
// of a deleted line must have been dropped before.
void CTolvaDoc::ClearRelinkList()
{
    while (RelinkEntry* p = m_pRelinkList) {
        m_pRelinkList = p->pNext;
        for (LineRefNode* n = p->pLine->m_pReferences; n; n = n->m_pNext)
            n->m_nFlags &= WORD(~LineRefNode::LRN_CUT);
        delete p;
    }
}

void CTolvaDoc::AddBlockLine(CSheetLine* pLine)
{
    for (BlockLineEntry* p = m_pBlockLines; p; p = p->pNext)
        if (p->pLine == pLine)
            return;
    // The position is stored as it is now and does not follow later moves, so FindBlockLine finds
    // a line by the place it had when it was added.
    m_pBlockLines = new BlockLineEntry{m_pBlockLines, pLine, pLine->LinePos()};
}

CSheetLine* CTolvaDoc::FindBlockLine(int nColumn, int nLine) const
{
    DWORD pos = MakeLinePos(WORD(nLine), WORD(nColumn));
    for (BlockLineEntry* p = m_pBlockLines; p; p = p->pNext)
        if (p->nPosition == pos)
            return p->pLine;
    return nullptr;
}

void CTolvaDoc::DropBlockLine(CSheetLine* pLine)
{
    for (BlockLineEntry** pp = &m_pBlockLines; *pp;) {
        if ((*pp)->pLine == pLine) {
            BlockLineEntry* p = *pp;
            *pp = p->pNext;
            delete p;
        } else {
            pp = &(*pp)->pNext;
        }
    }
}

// Frees the entries only; the lines they name are left alone.
void CTolvaDoc::ClearBlockLines()
{
    while (BlockLineEntry* p = m_pBlockLines) {
        m_pBlockLines = p->pNext;
        delete p;
    }
}

void CTolvaDoc::RememberLineText(RememberedTextList& list, CSheetLine* pLine, DWORD nPosition)
{
    DWORD linePos = pLine->LinePos();
    // The first entry for a line wins. A line that refers to two erased lines is remembered once,
    // with the position of the one met first.
    for (RememberedText* p = list; p; p = p->pNext)
        if (p->nLinePosition == linePos)
            return;
    list = new RememberedText{list, linePos, nPosition, pLine->RenderedNumberText()};
}

void CTolvaDoc::FlushRememberedTexts(RememberedTextList& list, CArchive* pArchive)
{
    // Without an archive the list is simply freed. With one, the texts are followed by 0xFFFFFFFF,
    // which is written even when the list is empty.
    if (pArchive) {
        for (RememberedText* p = list; p; p = p->pNext)
            *pArchive << p->nLinePosition << p->nPosition << p->strText;
        *pArchive << DWORD(0xFFFFFFFF);
    }
    FreeRememberedTexts(list);
}

// Leaves the caller's list null, so a second call finds nothing to free.
void CTolvaDoc::FreeRememberedTexts(RememberedTextList& list)
{
    while (RememberedText* p = list) {
        list = p->pNext;
        delete p;
    }
}

// ---- measuring --------------------------------------------------------------------------------------------

BOOL CTolvaDoc::IsPlainNumberText(const CString& strText)
{
    // A work line of this sheet, never linked into the grid.
    CSheetLine* p = new (this) CSheetLine(this);
    BOOL bPlain = FALSE;
    try {
        p->m_strNumber = strText;
        // The text is set directly, so the blank mark has to be taken off by hand before the
        // evaluation.
        p->m_nState &= ~LSF_NUMBER_BLANK;
        SHORT nErr = p->EvaluateText();
        // Read after EvaluateText, so that the test sees the state the evaluation left. One of the
        // last three flags is enough, but any of the first three rules the text out.
        DWORD s = p->m_nState;
        bPlain = nErr == -1 && p->m_nParenBalance == 0 && !(s & (LSF_PERCENT | LSF_LITERAL | LSF_SHOWS_FORMULA)) &&
                 (s & (LSF_NO_VALUE | LSF_SCIENTIFIC | LSF_SINGLE_NUMBER)) != 0;
    } catch (...) {
        // No list holds this line, so it has to be deleted here on failure as well as on the
        // normal way.
        delete p;
        throw;
    }
    delete p;
    return bPlain;
}
