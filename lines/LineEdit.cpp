// Editing a line's texts in place (the field editors, the calculator, paste and undo use these),
// moving from field to field through the columns' display orders, and finding the character
// under a horizontal offset.
#include <lines/SheetLine.h>

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/LineRecalc.h>
#include <view/TolvaView.h>

#include <algorithm>

namespace {

// The comment capacity that holds a text of this length with room to grow.
WORD CapacityFor(int nLength)
{
    return WORD(std::min(0xFFFF, (nLength + COMMENT_CAPACITY_STEP) / COMMENT_CAPACITY_STEP * COMMENT_CAPACITY_STEP));
}

// The selected character range of the sheet, held to the text.
void SelectedRange(const CTolvaDoc* pDoc, int nLength, int& nFirst, int& nLast)
{
    nFirst = std::clamp<int>(pDoc->m_nSelFirstChar, 0, nLength);
    nLast = std::clamp<int>(pDoc->m_nSelLastChar, nFirst, nLength);
}

const FieldOrderInfo& OrderOf(const CTolvaDoc* pDoc, int nColumn)
{
    const CSheetColumn* pColumn = pDoc->FindColumn(nColumn);
    int nOrder = pColumn ? pColumn->m_nDisplayOrder : pDoc->m_nDefaultDisplayOrder;
    if (nOrder < 0 || nOrder >= FIELD_DISPLAY_ORDERS)
        nOrder = 0;
    return g_fieldDisplayOrders[nOrder];
}

} // namespace

// ---- inserting ------------------------------------------------------------------------------------

void CSheetLine::InsertCommentChar(char ch, BOOL bOverwrite, int& nPos)
{
    m_pDoc->NoteMaxExtents(m_nLineNo, m_nColumn);
    const int nLength = m_strComment.GetLength();
    nPos = std::clamp(nPos, 0, nLength);
    const BOOL bAtEnd = nPos >= nLength;
    const BOOL bOnBreak = !bAtEnd && (m_strComment[nPos] == '\r' || m_strComment[nPos] == '\n');
    const BOOL bInsert = !bOverwrite || bAtEnd || bOnBreak;
    // The capacity only counts the steps the comment grows in; a comment set elsewhere may
    // already be longer, so it grows whenever it is full or past full.
    if (m_nCommentCapacity == 0 || (bInsert && nLength + 1 >= m_nCommentCapacity))
        m_nCommentCapacity = WORD(std::min(0xFFFF, m_nCommentCapacity + COMMENT_CAPACITY_STEP));
    if (bInsert)
        m_strComment.Insert(nPos, ch);
    else
        m_strComment.SetAt(nPos, ch);
    ++nPos;
}

void CSheetLine::InsertFieldText(int nField, int nPos, const CString& strText)
{
    CString* pText = nField == FIELD_OPERATOR ? &m_strOp
                     : nField == FIELD_NUMBER ? &m_strNumber
                     : nField == FIELD_COMMENT ? &m_strComment
                                               : nullptr;
    if (!pText)
        return;
    if (nField == FIELD_NUMBER && (m_nState & LSF_REFS_ENCODED))
        RenderReferences(); // positions count in the text as the user sees it
    nPos = std::clamp(nPos, 0, pText->GetLength());
    *pText = pText->Left(nPos) + strText + pText->Mid(nPos);
    m_pDoc->SetModifiedFlag(TRUE);
    switch (nField) {
    case FIELD_OPERATOR:
        ParseOperator(TRUE);
        break;
    case FIELD_NUMBER: {
        CString trimmed = m_strNumber;
        trimmed.TrimLeft();
        if (trimmed.IsEmpty())
            m_nState |= LSF_NUMBER_BLANK;
        else
            m_nState &= ~LSF_NUMBER_BLANK;
        // The edit is the text now: a saved token form would bring the old one back.
        m_strTokens.Empty();
        m_nState |= LSF_TEXT_CHANGED;
        break;
    }
    default:
        m_nCommentCapacity = CapacityFor(m_strComment.GetLength());
        break;
    }
}

// ---- deleting -------------------------------------------------------------------------------------

void CSheetLine::DeleteNumberSelection()
{
    if (m_nState & LSF_REFS_ENCODED)
        RenderReferences();
    int nFirst, nLast;
    SelectedRange(m_pDoc, m_strNumber.GetLength(), nFirst, nLast);
    m_strNumber.Delete(nFirst, nLast - nFirst);
    m_strTokens.Empty();
    m_nState |= LSF_TEXT_CHANGED;
    CString trimmed = m_strNumber;
    trimmed.TrimLeft();
    if (trimmed.IsEmpty())
        m_nState |= LSF_NUMBER_BLANK;
}

void CSheetLine::DeleteOperatorSelection()
{
    int nFirst, nLast;
    SelectedRange(m_pDoc, m_strOp.GetLength(), nFirst, nLast);
    m_strOp.Delete(nFirst, nLast - nFirst);
    m_strOpDisplay = m_strOp;
    ParseOperator(TRUE);
}

void CSheetLine::DeleteCommentSelection()
{
    int nFirst, nLast;
    SelectedRange(m_pDoc, m_strComment.GetLength(), nFirst, nLast);
    m_strComment.Delete(nFirst, nLast - nFirst);
    if (m_nCommentCapacity > m_strComment.GetLength() + COMMENT_CAPACITY_STEP)
        m_nCommentCapacity = WORD(m_nCommentCapacity - COMMENT_CAPACITY_STEP);
}

void CSheetLine::ClearField(int nField)
{
    switch (nField) {
    case FIELD_OPERATOR:
        m_strOp.Empty();
        m_strOpDisplay.Empty();
        break;
    case FIELD_NUMBER:
        m_strNumber.Empty();
        m_strNumberDisplay.Empty();
        // Every reference goes: the referenced line forgets this one and gives back the use
        // this line's reference held on it. The dependents' nodes hold uses of this line, so
        // one is held here to keep it from going while its links are cut.
        ++m_nUseCount;
        while (LineRefNode* p = m_pReferences) {
            CSheetLine* pOther = p->m_pLine;
            if (!pOther) {
                m_pReferences = p->m_pNext;
                delete p;
                continue;
            }
            pOther->RemoveDependent(this);
            DetachReference(pOther, DETACH_KEEP_LINE, FALSE, FALSE, FALSE);
            if (m_pReferences == p) { // not detached: dropped as it is
                m_pReferences = p->m_pNext;
                delete p;
            }
            m_pDoc->ReleaseLine(pOther);
        }
        --m_nUseCount;
        m_nState |= LSF_NUMBER_BLANK | LSF_NO_VALUE;
        m_nState &= ~(LSF_NEGATIVE | LSF_SHOWS_FORMULA | LSF_LITERAL | LSF_USES_PREV | LSF_HAS_REFS |
                      LSF_REFS_ENCODED | LSF_SHOWS_REF_COMMENT | LSF_SCIENTIFIC | LSF_SINGLE_NUMBER);
        m_strTokens.Empty();
        break;
    case FIELD_COMMENT:
        m_strComment.Empty();
        m_strCommentDisplay.Empty();
        break;
    default:
        break;
    }
}

void CSheetLine::DeleteSelectionWithUndo(int nField)
{
    CTolvaDoc* pDoc = m_pDoc;
    if (!pDoc->HasSelection())
        return;
    if (!pDoc->IsSelectionInOneField()) {
        pDoc->BeginUndoRecord(UNDO_DELETE_BLOCK);
        try {
            pDoc->WriteUndoSelection();
            pDoc->DeleteBlock(TRUE);
        } catch (...) {
            pDoc->CancelUndoRecord();
            throw;
        }
        pDoc->EndUndoRecord();
        return;
    }
    if (nField == FIELD_NUMBER && (m_nState & LSF_REFS_ENCODED))
        RenderReferences();
    const CString& strText = nField == FIELD_OPERATOR ? m_strOp : nField == FIELD_NUMBER ? m_strNumber : m_strComment;
    int nFirst, nLast;
    SelectedRange(pDoc, strText.GetLength(), nFirst, nLast);
    const CString strRemoved = strText.Mid(nFirst, nLast - nFirst);
    pDoc->BeginUndoRecord(UNDO_TYPE_TEXT);
    // The record is closed only after the erase, so that a failed erase leaves no record of a
    // change that never happened.
    try {
        pDoc->WriteUndoPlace();
        if (CArchive* ar = pDoc->UndoArchive())
            *ar << strRemoved << CString() << BYTE(0);
        pDoc->EraseSelection(nullptr, TRUE, TRUE, TRUE);
    } catch (...) {
        pDoc->CancelUndoRecord();
        throw;
    }
    pDoc->EndUndoRecord();
}

// ---- moving between fields --------------------------------------------------------------------------

int CSheetLine::FirstField() const
{
    if (IsCommentLine())
        return FIELD_COMMENT;
    return OrderOf(m_pDoc, m_nColumn).first;
}

int CSheetLine::LastField() const
{
    if (IsCommentLine())
        return FIELD_COMMENT;
    return OrderOf(m_pDoc, m_nColumn).last;
}

int CSheetLine::DefaultField() const
{
    if (IsCommentLine())
        return FIELD_COMMENT;
    if (IsFieldVisible(FIELD_NUMBER))
        return FIELD_NUMBER;
    return FirstField();
}

int CSheetLine::NextField(CTolvaView* pView, CSheetLine*& pLine, int nField)
{
    pLine = nullptr;
    if (!IsCommentLine() && nField >= 0 && nField < FIELD_COUNT) {
        int nNext = OrderOf(m_pDoc, m_nColumn).next[nField];
        if (nNext >= 0) {
            ++m_nUseCount;
            pLine = this;
            return nNext;
        }
    }
    int nColumn = m_nColumn;
    if (IsCommentLine() && pView) {
        // A comment line's text runs over the columns to its right: those are passed over.
        SHORT nNeeded = 0, nSpan = 0;
        pView->MeasureCommentSpan(this, nNeeded, nSpan);
        int nPassed = pView->ColumnWidth(nColumn);
        while (nPassed < nSpan && nColumn < SHEET_COLUMNS)
            nPassed += pView->ColumnWidth(++nColumn);
    }
    // Past column Z there is nothing, also for a comment that runs up to it.
    if (nColumn >= SHEET_COLUMNS)
        return FIELD_NONE;
    CSheetColumn* pColumn = m_pDoc->GetColumn(nColumn + 1);
    CSheetLine* pNext = pColumn ? pColumn->GetLine(m_nLineNo) : nullptr;
    if (!pNext)
        return FIELD_NONE;
    pLine = pNext;
    return pNext->FirstField();
}

int CSheetLine::PrevField(CTolvaView*, CSheetLine*& pLine, int nField)
{
    pLine = nullptr;
    if (!IsCommentLine() && nField >= 0 && nField < FIELD_COUNT) {
        int nPrev = OrderOf(m_pDoc, m_nColumn).prev[nField];
        if (nPrev >= 0) {
            ++m_nUseCount;
            pLine = this;
            return nPrev;
        }
    }
    if (m_nColumn <= 1)
        return FIELD_NONE;
    CSheetColumn* pColumn = m_pDoc->GetColumn(m_nColumn - 1);
    CSheetLine* pPrev = pColumn ? pColumn->GetLine(m_nLineNo) : nullptr;
    if (!pPrev)
        return FIELD_NONE;
    pLine = pPrev;
    return pPrev->LastField();
}

// ---- the character under an offset ----------------------------------------------------------------

int CSheetLine::CharFromX(CDC* pDC, int x, int nCount, int nField)
{
    CString strText;
    switch (nField) {
    case FIELD_OPERATOR: strText = m_strOp; break;
    case FIELD_NUMBER: strText = RenderedNumberText(); break;
    case FIELD_COMMENT: strText = m_strComment; break;
    default: return 0;
    }
    nCount = std::clamp(nCount, 0, strText.GetLength());
    if (x <= 0 || nCount == 0)
        return 0;
    // Prefix widths only grow, so the first prefix that reaches x is found by halving: a long
    // comment is measured a few times, not once per character.
    int lo = 1, hi = nCount;
    if (GetPrefixWidth(pDC, nField, strText, nCount) < x)
        return nCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (GetPrefixWidth(pDC, nField, strText, mid) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int nWidth = GetPrefixWidth(pDC, nField, strText, lo);
    const int nBefore = lo > 1 ? GetPrefixWidth(pDC, nField, strText, lo - 1) : 0;
    // The later boundary only when x is nearer to it; a tie goes to the earlier one.
    return (nWidth - x < x - nBefore) ? lo : lo - 1;
}
